// The engine's title menu.
#include "screens/VTitleMenu.h"

#include "foundation/HashedString.h"
#include "menus/MenuQuads.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "renderer/MeshBuilders.h"
#include "renderer/VFont.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VTitleMaterial.h"
#include "screens/ScreenSupport.h"
#include "screens/VConfirmationMenu.h"
#include "shell/ConfigLookup.h"
#include "shell/VBaseGame.h"

namespace
{
// Runs the title screen: a picture in a render group, a column of buttons, a timed fade and an
// optional text title. The constructor calls Build and starts the fade timer; after that
// HandleCommand drives everything. Opened and Uncovered show the picture, Closed and Covered hide
// it, and Frame advances the fade and queues the text. Exit takes two steps: the confirmation sets
// exitRequested, and the next Uncovered command acts on it.
VString TitleText(const char* key)
{
    return screens::MenuText("TitleMenu", key);
}
} // namespace

VTitleMenu::VTitleMenu()
{
    cancelLocked = true;
    titlePicture = nullptr;
    exitRequested = false;
    Build();
    fadeTimer = kFadeTime;
}

VTitleMenu::~VTitleMenu()
{
    if (titlePicture != nullptr)
    {
        // The renderer's groups hold the picture's pointer, so it is taken out of them before the
        // delete; otherwise they would keep a dangling pointer. The menu owns the picture and its
        // material and frees both.
        if (VRenderer* renderer = VRenderer::GetExisting())
        {
            renderer->RemoveFromAllRenderGroups(titlePicture);
        }
        delete titlePicture->material;
        titlePicture->material = nullptr;
        titlePicture->ReleaseGeometry();
        delete titlePicture;
        titlePicture = nullptr;
    }
}

// The constructor calls this once. The null test on titlePicture guards the picture alone; the
// buttons are added on each call.
void VTitleMenu::Build()
{
    VBaseGame* game = VBaseGame::GetInstance();
    VRenderer* renderer = VRenderer::GetExisting();
    if (game != nullptr && game->ShowsTitleImage() && renderer != nullptr && titlePicture == nullptr)
    {
        titlePicture = new VMeshRenderable(nullptr, nullptr);
        BuildUnitQuad(titlePicture);
        titlePicture->material = new VTitleMaterial();
        // The picture stays hidden until the Opened command shows it.
        titlePicture->visible = false;
        if (VRenderGroup* group = renderer->FindRenderGroup(game->GetTitleScreenGroupName()))
        {
            group->Add(titlePicture);
        }
    }
    VMenuElement* newGame = screens::NewButton(512.0f, 520.0f, TitleText("NewGame"));
    newGame->id = HashedString::FromText("NewGame");
    AddElement(newGame);
    // In demo mode NewGame is the only button.
    if (!ReadConfigBool(HashedString::None(), HashedString::FromText("DemoMode"), false))
    {
        VMenuElement* options = screens::NewButton(512.0f, 576.0f, TitleText("Options"));
        options->id = HashedString::FromText("Options");
        AddElement(options);
        VMenuElement* exitButton = screens::NewButton(512.0f, 632.0f, TitleText("Exit"));
        exitButton->id = HashedString::FromText("Exit");
        AddElement(exitButton);
    }
    VArray<VMenuElement*> buttons;
    for (VMenuElement* element : elements)
    {
        buttons.Add(element);
    }
    BuildUnderlay(buttons, 80.0f, 64.0f);
}

void VTitleMenu::ShowPicture(bool show)
{
    if (titlePicture != nullptr)
    {
        titlePicture->visible = show;
    }
}

// With t as the share of time left, the result is 1 - (6t^5 - 15t^4 + 10t^3). At 1.5 seconds left
// t is 1 and the level 0; at 0.75 t is 0.5 and the level 1 - 0.125 * 4 = 0.5; at 0.375 it is about
// 0.9. A timer that has run past zero gives 1.
float VTitleMenu::FadeLevel(float timerLeft)
{
    if (timerLeft <= 0.0f)
    {
        return 1.0f;
    }
    const float t = timerLeft / kFadeTime;
    return 1.0f - t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

void VTitleMenu::OnExitConfirmed(void* userData)
{
    auto* menu = static_cast<VTitleMenu*>(userData);
    if (menu == nullptr)
    {
        return;
    }
    // The flag is set before the menus close, so it is already there when the title menu receives
    // Uncovered.
    menu->exitRequested = true;
    if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->CloseAll(1);
    }
}

void VTitleMenu::OnFrame()
{
    VBaseGame* game = VBaseGame::GetInstance();
    if (game == nullptr)
    {
        return;
    }
    float level = 1.0f;
    // The timer stops counting once it falls below zero; from then on the level stays 1 and is
    // still sent each frame.
    if (fadeTimer >= 0.0f)
    {
        fadeTimer -= game->GetTiming().frameDelta;
        level = FadeLevel(fadeTimer);
    }
    game->SetScreenFade(level);

    VFont* font = GetFont();
    if (!game->ShowsTitleText() || font == nullptr)
    {
        return;
    }
    const VString title(game->GetGameFolderName());
    const float s = TextScale(1.0f);
    float w = 0.0f;
    float h = 0.0f;
    font->MeasureText(title.GetText(), title.GetLength(), -1, w, h, s, s);
    // An empty width would make the division for span below divide by zero.
    if (w <= 0.0f)
    {
        return;
    }
    float sx = 1.0f;
    float sy = 1.0f;
    menuquads::MenuUnitsToPixels(sx, sy);
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    const uint32_t tint = menus != nullptr ? menus->tint : 0xFFFFFFFFu;
    // Rescales the text so that its width becomes 768 menu units whatever its length: measured at
    // scale 1 with a width of 384, it gets a span of 2. Starting at x 128 it ends at 896, which
    // centres it on 512 like the buttons.
    const float span = s * 768.0f / w;
    font->QueueTextShadowed(title.GetText(), title.GetLength(), 128.0f * sx, (192.0f - h / 2.0f) * sy, span * sx,
                            span * sy, tint, tint, false, 0.0f, 0.0f, 0.0f, 1.0f, 4.0f * sx, 4.0f * sy);
}

void VTitleMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    VBaseGame* game = VBaseGame::GetInstance();
    switch (command.code)
    {
    case MenuCommand::Accept:
    {
        const VMenuElement* current = GetSelected();
        const HashedString id = current != nullptr ? current->GetId() : HashedString::None();
        if (game == nullptr)
        {
            break;
        }
        if (id == HashedString::FromText("NewGame"))
        {
            // When ResetRunState returns false, the menus stay open and the world is not reset. On
            // success the menus close before the world is reset.
            if (game->ResetRunState())
            {
                if (VMenuMgr* menus = VMenuMgr::GetExisting())
                {
                    menus->CloseAll(0);
                }
                game->ResetGameWorld(false);
            }
        }
        else if (id == HashedString::FromText("Options"))
        {
            screens::OpenScreen(game->CreateOptionsMenu());
        }
        else if (id == HashedString::FromText("Exit"))
        {
            auto* confirm = dynamic_cast<VConfirmationMenu*>(game->CreateConfirmationMenu(false));
            if (confirm != nullptr)
            {
                confirm->SetPrompt(TitleText("ConfirmExit"));
                confirm->userData = this;
                confirm->onYes = &VTitleMenu::OnExitConfirmed;
                // A "No" needs no callback, since nothing has been changed yet.
                confirm->onNo = nullptr;
                screens::OpenScreen(confirm);
            }
        }
        break;
    }
    case MenuCommand::Opened:
        if (game != nullptr)
        {
            game->EnterTitleState(this);
        }
        ShowPicture(true);
        break;
    case MenuCommand::Closed:
    case MenuCommand::Covered:
        ShowPicture(false);
        break;
    case MenuCommand::Uncovered:
        ShowPicture(true);
        if (exitRequested)
        {
            // Cleared before Exiting so that a later Uncovered does not repeat the exit.
            exitRequested = false;
            if (game != nullptr)
            {
                game->Exiting();
            }
        }
        break;
    case MenuCommand::Frame:
        OnFrame();
        break;
    default:
        break;
    }
}
