// The credits menu: the roll's frame, drawing and closing.
#include "game/flow/CreditsMenu.h"

#include "foundation/VDataTreeCache.h"
#include "game/flow/SceneMusic.h"
#include "menus/MenuQuads.h"
#include "menus/VMenuClickCatcher.h"
#include "menus/VMenuMgr.h"
#include "renderer/VFont.h"
#include "shell/VBaseGame.h"

#include <cstring>

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;

float Aspect()
{
    const VBaseGame* game = VBaseGame::GetInstance();
    const float a = game != nullptr ? game->GetAspect() : 0.0f;
    // No game, or a ratio of 0 or less, falls back to 4:3, so the layout is never given a zero
    // aspect.
    return a > 0.0f ? a : 1.3333334f;
}

VFont* RollFont()
{
    const VBaseGame* game = VBaseGame::GetInstance();
    return game != nullptr ? game->GetMenuFont() : nullptr;
}

// Callback that Frame hands to the roll's Layout, with the font travelling through the untyped
// context pointer. Without a font or a text the footer counts as one line high.
float FooterHeight(const VString& text, void* context)
{
    auto* font = static_cast<VFont*>(context);
    const char* bytes = text.GetText();
    if (font == nullptr || bytes == nullptr)
    {
        return CreditsRoll::kLineHeight;
    }
    float width = 0.0f;
    float height = 0.0f;
    // Measured with the same wrap width that Frame draws with, here in menu units. If the two
    // differed, the space kept for a footer would not match the lines shown.
    font->MeasureText(bytes, -1, -1, width, height, 1.0f, 1.0f, CreditsRoll::kFooterWrapWidth, 1000.0f);
    return height;
}
} // namespace

CreditsMenu::CreditsMenu(bool afterEnding) : mAfterEnding(afterEnding)
{
    mRoll.Reset(Aspect());
    if (VDataTreeCache* cache = VDataTreeCache::GetInstance())
    {
        mRoll.Load(cache->Get(HashedString::FromText(kDocument)));
    }
    auto* catcher = new VMenuClickCatcher();
    catcher->id = HashedString::FromText("SkipCredits");
    catcher->anchorX = 512.0f;
    catcher->anchorY = 384.0f;
    // Far larger than the view, so that a click anywhere lands on the catcher.
    catcher->width = 10000.0f;
    catcher->height = 10000.0f;
    catcher->anchorMode = 0;
    AddElement(catcher);
}

CreditsMenu::~CreditsMenu()
{
    // The ending's tune ends with the roll.
    if (scenemusic::IsPlaying(scenemusic::kCutsceneTune))
    {
        // Reached only while that tune plays, so credits opened without it leave the music state
        // alone.
        scenemusic::Stop(scenemusic::kCutsceneTune);
        scenemusic::SetCutsceneMusicActive(false);
    }
}

void CreditsMenu::ModifyPauseOpacity(float& opacity, bool flag) const
{
    // The flag asks for full dimming and wins over everything else. Otherwise the opacity passed
    // in is kept, except after the ending.
    if (flag)
    {
        opacity = 1.0f;
        return;
    }
    if (!mAfterEnding)
    {
        return;
    }
    // After the ending the dimming follows the menus' fade as shown.
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    if (menus == nullptr)
    {
        return;
    }
    float shown = menus->fade;
    if (const VMenu* top = menus->GetTopMenu())
    {
        // The top menu may adjust the fade for itself, so the dimming uses the adjusted value and
        // not the manager's raw one.
        top->ModifyFade(shown);
    }
    opacity = shown;
}

void CreditsMenu::ModifySlideX(float& offset) const
{
    // Cancels any sideways slide, so the roll stays in its column.
    offset = 0.0f;
}

void CreditsMenu::Frame(float dt)
{
    const float aspect = Aspect();
    VFont* font = RollFont();
    VArray<CreditsRoll::Line> visible;
    // Layout collects the lines to draw and returns the bottom of the roll, which Advance needs
    // below to tell when the roll is over.
    const float bottom = mRoll.Layout(aspect, &FooterHeight, font, &visible);
    mQueued = visible.count;
    // The roll is laid out in menu units; the font draws in pixels.
    float sx = 1.0f;
    float sy = 1.0f;
    menuquads::MenuUnitsToPixels(sx, sy);
    if (font != nullptr)
    {
        for (const CreditsRoll::Line& line : visible)
        {
            const char* text = line.text->GetText();
            if (text == nullptr)
            {
                continue;
            }
            // Only footers wrap. The other kinds pass 0 as the wrap width and height.
            const bool wrapped = line.kind == CreditsRoll::Kind::Footer;
            font->QueueTextShadowed(text, static_cast<int32_t>(std::strlen(text)), line.x * sx, line.y * sy, sx, sy,
                                    kWhite, kWhite, false, wrapped ? CreditsRoll::kFooterWrapWidth * sx : 0.0f,
                                    wrapped ? 1000.0f * sy : 0.0f, 0.0f, 1.0f, sx, sy);
        }
    }
    if (mRoll.Advance(dt, bottom, aspect))
    {
        if (VMenuMgr* menus = VMenuMgr::GetInstance())
        {
            // Closing is the last step, so nothing of this menu is used after the manager has been
            // told to close it.
            menus->CloseMenu();
        }
    }
}

void CreditsMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    if (command.code == MenuCommand::Accept)
    {
        if (VMenuMgr* menus = VMenuMgr::GetInstance())
        {
            menus->CloseMenu();
        }
        // Leaves at once, so no frame is laid out or drawn for a menu that was just closed.
        return;
    }
    if (command.code == MenuCommand::Frame)
    {
        const VBaseGame* game = VBaseGame::GetInstance();
        // The roll moves by the frame time; without a game it gets a step of 0.
        Frame(game != nullptr ? game->GetTiming().frameDelta : 0.0f);
    }
}
