// The brightness menu.
#include "screens/VBrightnessMenu.h"

#include "foundation/VCoreApp.h"
#include "menus/VMenuConfigSlider.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "menus/VMenuUnderlay.h"
#include "renderer/MeshBuilders.h"
#include "renderer/VCalibrationMaterial.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "screens/ScreenSupport.h"

#include <cmath>

namespace
{
constexpr float kFallbackAspect = 4.0f / 3.0f;
} // namespace

VBrightnessMenu::VBrightnessMenu()
{
    const VCoreApp* app = VCoreApp::GetStored();
    float aspect = kFallbackAspect;
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        calibration = new VMeshRenderable(nullptr, nullptr);
        BuildUnitQuad(calibration);
        auto* material = new VCalibrationMaterial();
        calibration->material = material;
        calibration->visible = false;
        if (material->GetTextureAspect() > 0.0f)
        {
            aspect = material->GetTextureAspect();
        }
        const HashedString group = app != nullptr ? app->GetTitleScreenGroupName()
                                                  : HashedString::FromText("__VOST_Default_Title_Screen_Group");
        if (VRenderGroup* found = renderer->FindRenderGroup(group))
        {
            found->Add(calibration);
        }
    }

    AddElement(screens::NewButton(512.0f, 672.0f, screens::MenuText("BrightnessMenu", "Back")));
    slider = AddConfigSlider(332.8f, 608.0f, 0.5f, 0.8f, 1.0f, HashedString::FromText("Video"),
                             HashedString::FromText("Brightness"), screens::MenuText("BrightnessMenu", "Brightness"),
                             VString(), nullptr, VString("%+.2f"), VString("%+.2f"));

    VMenuUnderlay* panel = AddUnderlay(80.0f, 64.0f);
    const float oldX = panel->anchorX;
    panel->width = std::fmax(std::fabs(512.0f - oldX) + panel->width, 960.0f);
    panel->anchorX = 512.0f;
    panel->Layout();

    const float size = app != nullptr ? app->GetCalibrationScreenScale() : 0.4f;
    const float offset = app != nullptr ? app->GetCalibrationScreenYOffset() : 0.35f;
    auto* frame = new VMenuUnderlay();
    frame->anchorX = 512.0f;
    frame->anchorY = 384.0f - 384.0f * offset;
    frame->width = aspect * 768.0f * size + 160.0f;
    frame->height = 768.0f * size + 128.0f;
    frame->Layout();
    underlays.Add(frame);
}

VBrightnessMenu::~VBrightnessMenu()
{
    if (calibration != nullptr)
    {
        if (VRenderer* renderer = VRenderer::GetExisting())
        {
            renderer->RemoveFromAllRenderGroups(calibration);
        }
        delete calibration->material;
        calibration->material = nullptr;
        calibration->ReleaseGeometry();
        delete calibration;
        calibration = nullptr;
    }
}

void VBrightnessMenu::ShowCalibration(bool show)
{
    if (calibration != nullptr)
    {
        calibration->visible = show;
    }
}

void VBrightnessMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    switch (command.code)
    {
    case MenuCommand::Accept:
        if (selected == 0)
        {
            if (VMenuMgr* menus = VMenuMgr::GetExisting())
            {
                menus->CloseMenu();
            }
        }
        break;
    case MenuCommand::Opened:
    case MenuCommand::Uncovered:
        ShowCalibration(true);
        break;
    case MenuCommand::Closed:
    case MenuCommand::Covered:
        ShowCalibration(false);
        break;
    default:
        break;
    }
}
