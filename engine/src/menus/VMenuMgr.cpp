// The menu manager's queue and stack.
#include "menus/VMenuMgr.h"

#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "menus/VMenu.h"

#include <new>

namespace
{
VMenuMgr* gMenuMgr = nullptr;
} // namespace

VMenuMgr* VMenuMgr::GetInstance()
{
    if (gMenuMgr == nullptr && !VCoreApp::IsExiting())
    {
        gMenuMgr = new (std::nothrow) VMenuMgr();
    }
    return gMenuMgr;
}

VMenuMgr* VMenuMgr::GetExisting()
{
    return gMenuMgr;
}

void VMenuMgr::DestroyInstance()
{
    delete gMenuMgr;
    gMenuMgr = nullptr;
}

VMenuMgr::~VMenuMgr()
{
    DestroyAll();
}

bool VMenuMgr::OpenMenu(VMenu* menu)
{
    if (menu == nullptr)
    {
        return false;
    }
    if (!acceptingOps)
    {
        VLog::Log("VMenuMgr::OpenMenu refused while the menus update");
        return false;
    }
    MenuOp op;
    op.kind = MenuOp::kPush;
    op.menu = menu;
    opQueue.Add(op);
    return true;
}

void VMenuMgr::HandleInput()
{
}

void VMenuMgr::Update(float)
{
    acceptingOps = false;
    for (const MenuOp& op : opQueue)
    {
        if (op.kind == MenuOp::kPush && op.menu != nullptr)
        {
            stack.Add(op.menu);
        }
    }
    opQueue.RemoveAll();
    acceptingOps = true;
}

void VMenuMgr::DestroyAll()
{
    for (VMenu* menu : stack)
    {
        delete menu;
    }
    stack.RemoveAll();
    for (const MenuOp& op : opQueue)
    {
        delete op.menu;
    }
    opQueue.RemoveAll();
}

float VMenuMgr::GetPauseOpacity() const
{
    if (transitioning)
    {
        return transition < 0.0f ? 0.0f : (transition > 1.0f ? 1.0f : transition);
    }
    return stack.count > 0 ? 1.0f : 0.0f;
}

float VMenuMgr::GetTitleYOffset() const
{
    const VMenu* top = GetTopMenu();
    return top != nullptr ? top->GetTitleYOffset() : 0.0f;
}
