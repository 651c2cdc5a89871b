// The base game's answers to what the libraries below the shell ask of the
// application (the renderer, input and audio reach them through VCoreApp).
#include "shell/VBaseGame.h"

#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "shell/VSequenceMgr.h"

bool VBaseGame::IsInputBlocked() const
{
    const VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    return sequences != nullptr && sequences->IsInputBlocked();
}

float VBaseGame::GetMenuSlideOffset() const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    return menus != nullptr ? menus->slideOffset : 0.0f;
}

bool VBaseGame::IsMenuOpen() const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    return menus != nullptr && menus->GetTopMenu() != nullptr;
}

float VBaseGame::AdjustTopMenuXOffset(float offset) const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    const VMenu* top = menus != nullptr ? menus->GetTopMenu() : nullptr;
    return top != nullptr ? top->AdjustXOffset(offset) : offset;
}

float VBaseGame::GetTopMenuYOffset() const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    const VMenu* top = menus != nullptr ? menus->GetTopMenu() : nullptr;
    return top != nullptr ? top->GetYOffset() : 0.0f;
}

float VBaseGame::GetMenuPauseOpacity() const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    return menus != nullptr ? menus->GetPauseOpacity() : 0.0f;
}

uint32_t VBaseGame::GetMenuTintColor() const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    return menus != nullptr ? menus->tintColor : 0xFFFFFFFFu;
}

float VBaseGame::GetTopMenuTitleYOffset() const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    return menus != nullptr ? menus->GetTitleYOffset() : 0.0f;
}
