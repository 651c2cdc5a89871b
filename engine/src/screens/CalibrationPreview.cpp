// The calibration preview of the settings screens.
#include "screens/CalibrationPreview.h"

#include "foundation/VCoreApp.h"
#include "menus/VMenuUnderlay.h"
#include "renderer/MeshBuilders.h"
#include "renderer/VCalibrationMaterial.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"

namespace calibrationpreview
{
namespace
{
// Makes, shows and frees the calibration quad, and makes the panel that frames it. CreatePreview
// also gives the picture's aspect, which the caller passes on to NewFrame. The caller owns both
// objects; the quad must go back through DestroyPreview, which also frees its material.
constexpr float kFallbackAspect = 4.0f / 3.0f;
} // namespace

VMeshRenderable* CreatePreview(float& aspect)
{
    // Set before the early return, so the caller has a usable aspect even without a renderer.
    aspect = kFallbackAspect;
    VRenderer* renderer = VRenderer::GetExisting();
    if (renderer == nullptr)
    {
        return nullptr;
    }
    auto* preview = new VMeshRenderable(nullptr, nullptr);
    BuildUnitQuad(preview);
    auto* material = new VCalibrationMaterial();
    preview->material = material;
    preview->visible = false;
    if (material->GetTextureAspect() > 0.0f)
    {
        aspect = material->GetTextureAspect();
    }
    const VCoreApp* app = VCoreApp::GetStored();
    const HashedString group = app != nullptr ? app->GetTitleScreenGroupName()
                                              : HashedString::FromText("__VOST_Default_Title_Screen_Group");
    // When the group does not exist, the preview is still returned but belongs to no group.
    if (VRenderGroup* found = renderer->FindRenderGroup(group))
    {
        found->Add(preview);
    }
    return preview;
}

void DestroyPreview(VMeshRenderable*& preview)
{
    if (preview == nullptr)
    {
        return;
    }
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        // Comes first, so that no render group is left holding a deleted preview.
        renderer->RemoveFromAllRenderGroups(preview);
    }
    // CreatePreview made the material with new, so it is freed here; the pointer is cleared before
    // the remaining calls on the preview.
    delete preview->material;
    preview->material = nullptr;
    preview->ReleaseGeometry();
    delete preview;
    preview = nullptr;
}

void ShowPreview(VMeshRenderable* preview, bool show)
{
    if (preview != nullptr)
    {
        preview->visible = show;
    }
}

VMenuUnderlay* NewFrame(float aspect)
{
    const VCoreApp* app = VCoreApp::GetStored();
    const float size = app != nullptr ? app->GetCalibrationScreenScale() : 0.4f;
    const float offset = app != nullptr ? app->GetCalibrationScreenYOffset() : 0.35f;
    auto* frame = new VMenuUnderlay();
    frame->anchorX = 512.0f;
    // A larger offset gives a smaller anchorY. With the fallbacks and a 4:3 picture, anchorY is
    // 249.6, the width 569.6 and the height 435.2, of which 160 and 128 are margins that do not
    // scale.
    frame->anchorY = 384.0f - 384.0f * offset;
    frame->width = aspect * 768.0f * size + 160.0f;
    frame->height = 768.0f * size + 128.0f;
    // Called last, once the anchor and size are in place.
    frame->Layout();
    return frame;
}
} // namespace calibrationpreview
