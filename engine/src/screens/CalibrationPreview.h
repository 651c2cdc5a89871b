// The calibration picture some settings screens show above their sliders: a
// full-screen quad with the calibration material in the title-screen group,
// hidden until the screen shows it, and the panel that frames it. The
// material sizes and places the picture from the base game's calibration
// size and offset.
#pragma once

class VMeshRenderable;
class VMenuUnderlay;

namespace calibrationpreview
{
// A hidden preview; null without a renderer. aspect becomes the picture's
// width / height (4:3 when the texture gives none).
VMeshRenderable* CreatePreview(float& aspect);
// Takes it out of its group and frees it and its material; null after.
void DestroyPreview(VMeshRenderable*& preview);
void ShowPreview(VMeshRenderable* preview, bool show);
// The panel around the picture, for a picture of that aspect.
VMenuUnderlay* NewFrame(float aspect);
} // namespace calibrationpreview
