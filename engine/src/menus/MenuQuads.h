// The two quads every menu element and underlay draws through, shared and
// counted, and the menu screen's scale to pixels.
//
// The element quad and the underlay quad are unit quads from (0,0) to (1,1)
// made by the first element (or underlay) and freed with the last one. Each
// user gets its own hidden mesh instance whose parameters it answers, in the
// render group the application names for it. Geometry and materials exist
// only while a renderer does; the counting does not depend on it.
#pragma once

#include <cstdint>

class VMeshInstance;
class VParamProvider;

namespace menuquads
{
VMeshInstance* NewElementQuad(VParamProvider* owner);
void DeleteElementQuad(VMeshInstance* instance);
VMeshInstance* NewUnderlayQuad(VParamProvider* owner);
void DeleteUnderlayQuad(VMeshInstance* instance);
// Whether the shared quads exist (while at least one user lives).
bool ElementQuadExists();
bool UnderlayQuadExists();
int32_t ElementQuadBuilds();
// Pixels per menu unit across and down: the screen over 1024 x 768; 1 without a screen.
void MenuUnitsToPixels(float& scaleX, float& scaleY);
} // namespace menuquads
