// IdleComponent: the idle count and the demo idle prompt.
#include "game/application/IdleComponent.h"

#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VTickMgr.h"
#include "game/application/HolmakGameHooks.h"
#include "input/VInputActionMgr.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"

namespace
{
// Turns seconds without input into a demo prompt, in two halves that share IdleTime: Tick raises,
// holds or clears it, and PostTick compares it with a limit and clears it when the limit is
// passed. The constructor registers the component for both and the destructor takes it out again.
// The demo switch is looked up on every call, so a change takes effect at once; a missing or
// non-boolean variable counts as off.
bool DemoMode()
{
    VConfigVarMgr* vars = VConfigVarMgr::GetInstance();
    const VConfigVar* var =
        vars != nullptr ? vars->GetVar(HashedString::None(), HashedString::FromText("DemoMode")) : nullptr;
    return var != nullptr && var->type == VConfigVarType::Bool && var->value.b;
}
} // namespace

IdleComponent::IdleComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

IdleComponent::~IdleComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
}

HashedString IdleComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Idle");
    return name;
}

void IdleComponent::Tick(float dt, uint8_t groupBits)
{
    if ((groupBits & kTickMask) == 0)
    {
        return;
    }
    const VInputActionMgr* input = VInputActionMgr::GetInstance();
    // Input is tested before the menus, so it clears the count even under a menu that holds it.
    if (input != nullptr && input->AnyActive())
    {
        IdleTime = 0.0f;
        return;
    }
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    const VMenu* top = menus != nullptr ? menus->GetTopMenu() : nullptr;
    if (top != nullptr && !top->AllowsIdleTimer())
    {
        // The count is held, not cleared: 10 seconds gathered before such a menu opened go on from
        // 10 after it closes.
        return;
    }
    IdleTime += dt;
}

void IdleComponent::PostTick(float, uint8_t groupBits)
{
    // Tick counts outside demo mode too, so switching the mode on after a long idle spell can open
    // the prompt at once.
    if ((groupBits & kTickMask) == 0 || !DemoMode())
    {
        return;
    }
    VMenuMgr* menus = VMenuMgr::GetInstance();
    const bool menuActive = menus != nullptr && menus->CountOpenAndQueued() > 0;
    // Queued menus also select the shorter limit. A count of exactly 15 still waits, as the limit
    // must be exceeded.
    if (IdleTime <= (menuActive ? kMenuIdleSeconds : kPlayIdleSeconds))
    {
        return;
    }
    // Cleared before the attempt, so a prompt that cannot be made or opened is tried again only
    // after another full wait, not every frame.
    IdleTime = 0.0f;
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    if (menus == nullptr || hooks.createDemoIdleMenu == nullptr)
    {
        return;
    }
    // With "Resume" and the prompt's own count-down.
    VMenu* prompt = hooks.createDemoIdleMenu(0, -1.0f);
    // A refused prompt still belongs to this method and must be deleted here.
    if (prompt != nullptr && !menus->OpenMenu(prompt))
    {
        delete prompt;
    }
}
