// The base game's answers to what the libraries below the shell ask of the
// application (the renderer, input, audio and the menu framework reach them
// through VCoreApp).
#include "shell/VBaseGame.h"

#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

// Reports input as blocked only while a sequence manager exists and says so; without one the
// answer is false, so input still flows.
bool VBaseGame::IsInputBlocked() const
{
    const VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    return sequences != nullptr && sequences->IsInputBlocked();
}

// Falls back to 0 when there is no menu manager, so the slide then shifts nothing.
float VBaseGame::GetMenuSlideOffset() const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    return menus != nullptr ? menus->slide : 0.0f;
}

bool VBaseGame::IsMenuOpen() const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    return menus != nullptr && menus->GetTopMenu() != nullptr;
}

// The top menu edits the caller's offset in place through ModifySlideX; with no manager or no open
// menu the value comes back unchanged.
float VBaseGame::AdjustTopMenuXOffset(float offset) const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    if (const VMenu* top = menus != nullptr ? menus->GetTopMenu() : nullptr)
    {
        top->ModifySlideX(offset);
    }
    return offset;
}

float VBaseGame::GetTopMenuYOffset() const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    // Starts from zero, unlike the X version, so the result is what the top menu itself makes of a
    // zero offset.
    float offset = 0.0f;
    if (const VMenu* top = menus != nullptr ? menus->GetTopMenu() : nullptr)
    {
        top->ModifySlideY(offset);
    }
    return offset;
}

float VBaseGame::GetMenuPauseOpacity() const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    return menus != nullptr ? menus->GetPauseOpacity() : 0.0f;
}

uint32_t VBaseGame::GetMenuTintColor() const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    // With every bit set, each colour channel is at full, so without a manager the tint is
    // neutral.
    return menus != nullptr ? menus->tint : 0xFFFFFFFFu;
}

float VBaseGame::GetTopMenuTitleYOffset() const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    return menus != nullptr ? menus->GetTitleYOffset() : 0.0f;
}

VString VBaseGame::GetMenuString(HashedString file, HashedString section, HashedString key) const
{
    const VLocMgr* loc = VLocMgr::GetInstance();
    // Without a localisation manager the key itself becomes the text, and file and section are
    // ignored.
    return loc != nullptr ? loc->GetString(file, section, key) : VString(key);
}

void VBaseGame::GetMenuPointer(float& x, float& y) const
{
    CursorToGame(x, y);
}

void VBaseGame::GetMenuPointerMapping(float& offsetX, float& offsetY, float& scaleX, float& scaleY) const
{
    // Game pixels onto the 1024 x 768 menu screen.
    offsetX = 0.0f;
    offsetY = 0.0f;
    // Each axis scales on its own: at 1920 x 1080 x is multiplied by about 0.533 and y by about
    // 0.711. A size of zero or less gives 1 instead of a division by zero.
    scaleX = mGameWidth > 0 ? 1024.0f / static_cast<float>(mGameWidth) : 1.0f;
    scaleY = mGameHeight > 0 ? 768.0f / static_cast<float>(mGameHeight) : 1.0f;
}
