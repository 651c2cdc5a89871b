// The menu manager's queue, transitions and input.
#include "menus/VMenuMgr.h"

#include "audio/VAudioMgr.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "menus/VMenu.h"
#include "menus/VMenuElement.h"
#include "renderer/VBackdropMaterial.h"
#include "renderer/VBackdropQuad.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"

#include <cmath>
#include <new>

namespace
{
// Runs a stack of menus, of which the top one gets the commands. Requests to open or close only
// join a queue; Update plays the top menu's out-transition, applies the whole queue in order and
// lets the new top come in. Fade, tint and slide are worked out from the transition's progress.
// HandleInput sends navigation and pointer commands only while no transition runs. An accepted
// menu belongs to the manager, which deletes it when it is closed. The first push pauses the
// application, and the queued step that empties the stack resumes it.
VMenuMgr* gMenuMgr = nullptr;

constexpr float kThreshold = 0.5f;
constexpr uint8_t kKeyLeftShift = 0x2A;
constexpr uint8_t kKeyRightShift = 0x36;

struct Names
{
    HashedString menus = HashedString::FromText("Menus");
    HashedString navUp = HashedString::FromText("NavUp");
    HashedString navDown = HashedString::FromText("NavDown");
    HashedString navLeft = HashedString::FromText("NavLeft");
    HashedString navRight = HashedString::FromText("NavRight");
    HashedString navNext = HashedString::FromText("NavNext");
    HashedString accept = HashedString::FromText("Accept");
    HashedString cancel = HashedString::FromText("Cancel");
    HashedString click = HashedString::FromText("Click");
};

// A function-local static, so the names are hashed at the first input and not at program start.
const Names& N()
{
    static const Names names;
    return names;
}

float Clamp01(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

// Null entries are skipped. The list is walked in place, so a listener must not add to it or
// remove from it while it runs.
void CallAll(const VArray<VMenuMgr::Listener>& listeners)
{
    for (VMenuMgr::Listener listener : listeners)
    {
        if (listener != nullptr)
        {
            listener();
        }
    }
}
} // namespace

// Made on first demand, but not while the application is exiting, so a late call cannot bring the
// manager back. Callers must handle null, which also comes from a failed allocation.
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
    // Stored until deleted: menus closed by the destructor may still ask for it.
    delete gMenuMgr;
    gMenuMgr = nullptr;
}

VMenuMgr::VMenuMgr()
{
    UpdateSlide();
    MakeBackdrop();
}

void VMenuMgr::MakeBackdrop()
{
    // The backdrop needs a renderer and its group; the manager may be made
    // before either (then the first menu to show it makes it), and without a
    // renderer (tools, headless tests of the stack) only its visibility is kept.
    VRenderer* renderer = VRenderer::GetExisting();
    // Does nothing once the quad exists, so it can be tried again each time the backdrop is shown.
    if (mBackdrop != nullptr || renderer == nullptr)
    {
        return;
    }
    const VCoreApp* app = VCoreApp::GetStored();
    const HashedString group = app != nullptr ? app->GetMenuBackdropGroupName()
                                              : HashedString::FromText("__VOST_Menu_Backdrop_Group");
    VRenderGroup* found = renderer->FindRenderGroup(group);
    if (found == nullptr)
    {
        return;
    }
    mBackdrop = VBackdropQuad::VBackdropQuad_Shaded();
    mBackdrop->material = new VBackdropMaterial(true);
    // Takes over the visibility that was kept while there was no quad.
    mBackdrop->visible = backdropVisible;
    found->Add(mBackdrop);
}

VMenuMgr::~VMenuMgr()
{
    // Whatever is still open or queued is closed with its events, as a
    // close-all would.
    MenuOp op;
    op.kind = MenuOp::kCloseAll;
    // Goes in behind the waiting ops, so queued menus are opened, closed and deleted rather than
    // leaked. It is added directly because CloseAll may refuse.
    opQueue.Add(op);
    ApplyQueue();
    if (mBackdrop != nullptr)
    {
        if (VRenderer* renderer = VRenderer::GetExisting())
        {
            // Taken out of the groups before it is deleted, so that the renderer is not left
            // drawing a freed quad.
            renderer->RemoveFromAllRenderGroups(mBackdrop);
        }
        // The material was made by MakeBackdrop and is freed here, with the pointer cleared before
        // the quad itself goes.
        delete mBackdrop->material;
        mBackdrop->material = nullptr;
        mBackdrop->ReleaseGeometry();
        delete mBackdrop;
    }
}

// True means that the caller must drop its request. That is the case from the start of Update
// until its transition work is done; the line is logged only if the application has logging on.
bool VMenuMgr::Refuse(const char* line) const
{
    if (acceptingOps)
    {
        return false;
    }
    const VCoreApp* app = VCoreApp::GetStored();
    if (app != nullptr && app->DoLogging())
    {
        VLog::Log(line);
    }
    return true;
}

// On true the manager owns the menu; on false it stays with the caller. The open listeners run at
// the request, before the menu is on the stack or has had its Opened command.
bool VMenuMgr::OpenMenu(VMenu* menu)
{
    if (menu == nullptr || Refuse("Attempted to call VMenuMgr::OpenMenu during Update()."))
    {
        return false;
    }
    MenuOp op;
    op.kind = MenuOp::kPush;
    op.menu = menu;
    opQueue.Add(op);
    // There is one direction for the whole queue, so the latest request decides which way the
    // menus slide.
    direction = kForward;
    CallAll(openListeners);
    return true;
}

// A pop is accepted even with no menu open; applied to an empty stack it removes nothing.
bool VMenuMgr::CloseMenu()
{
    if (Refuse("Attempted to call VMenuMgr::CloseMenu() during Update()."))
    {
        return false;
    }
    MenuOp op;
    op.kind = MenuOp::kPop;
    opQueue.Add(op);
    direction = kBackward;
    return true;
}

// Keeps its place in the queue: menus pushed before it are opened and closed again, menus pushed
// after it stay. A direction that is neither forward nor backward gives no slide.
bool VMenuMgr::CloseAll(int32_t slideDirection)
{
    if (Refuse("Attempted to call VMenuMgr::CloseAll() during Update()."))
    {
        return false;
    }
    MenuOp op;
    op.kind = MenuOp::kCloseAll;
    opQueue.Add(op);
    direction = slideDirection;
    return true;
}

void VMenuMgr::Update(float now)
{
    mNow = now;
    acceptingOps = false;
    // A request may cut an in-transition short. During an out-transition the queue only grows, and
    // is applied in one go at the end.
    if (transition != kTransitionOut && opQueue.count > 0)
    {
        // With an empty stack there is no menu to animate out, so the queue is applied at once.
        if (stack.count == 0)
        {
            ApplyQueue();
        }
        else
        {
            StartOutTransition();
        }
    }
    if (transition != kIdle && GetTopMenu() != nullptr)
    {
        UpdateFade();
        const VMenu* top = GetTopMenu();
        const float length = transition == kTransitionIn ? top->inTime : top->outTime;
        // The end is the first update past the length: an out-time of 0.25 begun at 10.0 ends
        // after 10.25, not at it.
        if (length < now - transitionStart)
        {
            if (transition == kTransitionOut)
            {
                // Sent before the queue is applied, while the leaving menu is still on top; a pop
                // would delete it.
                SendCommand(MenuCommand::OutDone);
                ApplyQueue();
            }
            else
            {
                SendCommand(MenuCommand::InDone);
                EndInTransition();
            }
        }
    }
    else if (transition == kIdle)
    {
        UpdateFade();
    }
    // From here on menus may queue requests again: menus that close
    // themselves do it from their Frame.
    acceptingOps = true;
    if (backdropVisible && mBackdrop != nullptr)
    {
        const VCoreApp* app = VCoreApp::GetStored();
        mBackdrop->SetOffset(app != nullptr ? static_cast<float>(app->GetScreenHeight()) : 0.0f);
    }
    // Worked out again because the queue may have changed the top menu or begun a transition
    // above, and Frame should find current values.
    UpdateFade();
    SendCommand(MenuCommand::Frame);
}

void VMenuMgr::StartOutTransition()
{
    const VMenu* top = GetTopMenu();
    if (top == nullptr)
    {
        return;
    }
    if (top->outTime > 0.0f)
    {
        transition = kTransitionOut;
        transitionStart = mNow;
        UpdateFade();
    }
    else
    {
        // A menu without an out-time would hold the queue for ever.
        ApplyQueue();
    }
}

void VMenuMgr::StartInTransition()
{
    const VMenu* top = GetTopMenu();
    if (top != nullptr && top->inTime > 0.0f)
    {
        transition = kTransitionIn;
        transitionStart = mNow;
        UpdateFade();
    }
}

// UpdateSlide comes last because it reads fade and transition; with fade at 1 the slide is 0.
void VMenuMgr::ResetTransition()
{
    transitionStart = 0.0f;
    fade = 1.0f;
    tint = 0xFFFFFFFFu;
    transition = kIdle;
    UpdateSlide();
}

void VMenuMgr::EndInTransition()
{
    ResetTransition();
}

// Applies the ops in order as one batch. The two pointers remember the menu last pushed and the
// menu last exposed in this batch, so that one covered again before its transition could play
// still gets the commands it would have missed.
void VMenuMgr::ApplyQueue()
{
    VMenu* pushedInBatch = nullptr;
    VMenu* uncoveredInBatch = nullptr;
    // Walked by index: a menu's events cannot add ops (requests are refused
    // here), but the copy keeps the walk safe whatever a menu does.
    VArray<MenuOp> ops = opQueue;
    opQueue.RemoveAll();
    for (const MenuOp& op : ops)
    {
        if (op.kind == MenuOp::kPush)
        {
            if (op.menu == nullptr)
            {
                continue;
            }
            if (pushedInBatch != nullptr)
            {
                if (uncoveredInBatch == pushedInBatch)
                {
                    uncoveredInBatch = nullptr;
                }
                // Pushing A and then B in one batch sends A Opened, InDone, OutDone and Covered,
                // and then B Opened, so A sees a full passage without being shown.
                SendCommand(MenuCommand::InDone);
                SendCommand(MenuCommand::OutDone);
            }
            else if (uncoveredInBatch != nullptr)
            {
                // A menu exposed by an earlier pop is being covered again in the same batch, with
                // no out-transition to report its end.
                uncoveredInBatch = nullptr;
                SendCommand(MenuCommand::OutDone);
            }
            // SendCommand reaches only the top menu, so Covered must go out before the new menu is
            // added and Opened after it. On an empty stack Covered goes nowhere.
            SendCommand(MenuCommand::Covered);
            previousTop = GetTopMenu();
            stack.Add(op.menu);
            SendCommand(MenuCommand::Opened);
            StartInTransition();
            // Only the first menu shows the backdrop and takes the pause; later ones find both in
            // place.
            if (stack.count == 1)
            {
                SetBackdropVisible(true);
                if (VCoreApp* app = VCoreApp::GetStored())
                {
                    app->SetPaused(true);
                }
            }
            pushedInBatch = op.menu;
        }
        else if (op.kind == MenuOp::kPop)
        {
            const bool wasOpen = stack.count > 0;
            if (VMenu* top = GetTopMenu())
            {
                // Closed must be sent while the menu is still on top. It leaves the stack before
                // it is deleted, so its destructor cannot find it there, and Uncovered then
                // reaches the menu below.
                SendCommand(MenuCommand::Closed);
                previousTop = top;
                stack.RemoveAt(stack.count - 1);
                if (pushedInBatch == top)
                {
                    pushedInBatch = nullptr;
                }
                delete top;
                SendCommand(MenuCommand::Uncovered);
            }
            uncoveredInBatch = GetTopMenu();
            // Clears the transition of the closed menu first, so the exposed one starts its own
            // from a clean state or, without an in-time, stays idle.
            ResetTransition();
            StartInTransition();
            ReleasePauseIfEmptied(wasOpen);
        }
        else if (op.kind == MenuOp::kCloseAll)
        {
            const bool wasOpen = stack.count > 0;
            // Closes from the top down. No Uncovered is sent, because the menus below are going as
            // well.
            while (VMenu* top = GetTopMenu())
            {
                SendCommand(MenuCommand::Closed);
                previousTop = top;
                stack.RemoveAt(stack.count - 1);
                delete top;
            }
            pushedInBatch = nullptr;
            uncoveredInBatch = nullptr;
            ResetTransition();
            ReleasePauseIfEmptied(wasOpen);
        }
    }
    // Runs once per batch, after the last op, so listeners see the finished stack.
    CallAll(appliedListeners);
}

void VMenuMgr::ReleasePauseIfEmptied(bool wasOpen)
{
    if (stack.count != 0)
    {
        return;
    }
    SetBackdropVisible(false);
    // Only the step that emptied the stack gives back the pause its first
    // push took; a pop or close-all on an empty stack holds none.
    if (wasOpen)
    {
        if (VCoreApp* app = VCoreApp::GetStored())
        {
            app->SetPaused(false);
        }
    }
}

void VMenuMgr::SetBackdropVisible(bool visible)
{
    backdropVisible = visible;
    if (visible)
    {
        MakeBackdrop();
    }
    if (mBackdrop != nullptr)
    {
        mBackdrop->visible = visible;
    }
}

// Fade rises from 0 to 1 on the way in and falls back on the way out: an in-time of 0.5 begun at
// 10.0 gives 0.5 at 10.25, and a tint of 0x7FFFFFFF. ModifyFade changes only the alpha in the
// tint, so slide and pause opacity still follow the plain progress.
void VMenuMgr::UpdateFade()
{
    const VMenu* top = GetTopMenu();
    float value = 1.0f;
    if (top != nullptr && transition == kTransitionIn)
    {
        value = top->inTime > 0.0f ? (mNow - transitionStart) / top->inTime : 1.0f;
    }
    else if (top != nullptr && transition == kTransitionOut)
    {
        value = top->outTime > 0.0f ? 1.0f - (mNow - transitionStart) / top->outTime : 0.0f;
    }
    fade = Clamp01(value);
    float shown = fade;
    if (top != nullptr)
    {
        top->ModifyFade(shown);
    }
    const uint32_t alpha = static_cast<uint32_t>(Clamp01(shown) * 255.0f);
    tint = (alpha << 24) | 0x00FFFFFFu;
    UpdateSlide();
}

// Uses the fourth power of the missing fade, so a menu slows as it arrives and speeds up as it
// leaves: fade 0.5 gives only 0.0625. Going forward, the new menu comes from the positive side and
// the old one leaves to the negative; backward is the mirror image.
void VMenuMgr::UpdateSlide()
{
    const VMenu* top = GetTopMenu();
    if (top != nullptr && top->SuppressSlide(direction, transition))
    {
        slide = 0.0f;
        return;
    }
    const float t = std::pow(1.0f - fade, 4.0f);
    const bool in = transition == kTransitionIn;
    if (direction == kForward)
    {
        slide = in ? t : -t;
    }
    else if (direction == kBackward)
    {
        slide = in ? -t : t;
    }
    else
    {
        slide = 0.0f;
    }
}

// The dim is full while a menu is open and follows the fade only when n is 1. A queued push raises
// n, so going from one menu to the next keeps the dim steady.
float VMenuMgr::GetPauseOpacity(bool flag) const
{
    float opacity = stack.count > 0 ? 1.0f : 0.0f;
    int32_t n = static_cast<int32_t>(stack.count);
    for (const MenuOp& op : opQueue)
    {
        if (op.kind == MenuOp::kPush)
        {
            ++n;
        }
        else if (op.kind == MenuOp::kCloseAll)
        {
            // Everything open goes together, so closing a deep stack fades the dim like closing a
            // single menu.
            n = 1;
        }
    }
    if (const VMenu* top = GetTopMenu())
    {
        // previousTop is null after a push onto an empty stack, so the dim fades in for the first
        // menu and not for one opened over another.
        if (n == 1 && ((transition == kTransitionIn && top->FadesDimIn() && previousTop == nullptr) ||
                       (transition == kTransitionOut && top->FadesDimOut())))
        {
            opacity = fade;
        }
        top->ModifyPauseOpacity(opacity, flag);
    }
    return opacity;
}

// An active element that captures input takes every command in the menu's place, Frame and the
// transition commands included. An active index outside the list counts as no element.
void VMenuMgr::SendCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu* top = GetTopMenu();
    if (top == nullptr)
    {
        return;
    }
    if (top->active >= 0 && static_cast<uint32_t>(top->active) < top->elements.count)
    {
        VMenuElement* element = top->elements[static_cast<uint32_t>(top->active)];
        if (element != nullptr && element->CapturesInput())
        {
            element->HandleCommand(command, pointer);
            return;
        }
    }
    top->HandleCommand(command, pointer);
}

// Sends InputBegin, then navigation, Accept, Cancel and Pointer as they apply, and InputEnd last.
// A handler's request to open or close only joins the queue, so it does not cut the sequence
// short.
void VMenuMgr::HandleInput()
{
    float x = 0.0f;
    float y = 0.0f;
    if (const VCoreApp* app = VCoreApp::GetStored())
    {
        app->GetMenuPointer(x, y);
    }
    VInputActionMgr* actions = VInputActionMgr::GetExisting();
    if (transition != kIdle || actions == nullptr)
    {
        // The pointer is tracked even when input is ignored, so movement during a transition does
        // not arrive later as one big jump.
        lastPointerX = x;
        lastPointerY = y;
        return;
    }
    const Names& n = N();
    // Left and right together cancel to 0 and send no command; up and down do the same.
    const float horizontal = (actions->IsPressedRepeat(n.menus, n.navLeft) ? -1.0f : 0.0f) +
                             (actions->IsPressedRepeat(n.menus, n.navRight) ? 1.0f : 0.0f);
    const float vertical = (actions->IsPressedRepeat(n.menus, n.navUp) ? -1.0f : 0.0f) +
                           (actions->IsPressedRepeat(n.menus, n.navDown) ? 1.0f : 0.0f);
    bool next = actions->IsPressedRepeat(n.menus, n.navNext);
    bool accept = actions->IsPressed(n.menus, n.accept, kThreshold);
    const bool cancel = actions->IsPressed(n.menus, n.cancel, kThreshold);
    if (const VInputHandler* keys = VInputHandler::GetExisting())
    {
        // Alt+Enter belongs to the window (full screen), Shift+Tab to nobody.
        if (keys->IsKeyDown(VInputHandler::kKeyLeftAlt) || keys->IsKeyDown(VInputHandler::kKeyRightAlt))
        {
            accept = false;
        }
        if (keys->IsKeyDown(kKeyLeftShift) || keys->IsKeyDown(kKeyRightShift))
        {
            next = false;
        }
    }
    VMenuCommand begin(MenuCommand::InputBegin);
    begin.vertical = vertical;
    begin.horizontal = horizontal;
    SendCommand(begin);
    if (std::fabs(horizontal) >= 0.5f)
    {
        SendCommand(horizontal > 0.0f ? MenuCommand::NavRight : MenuCommand::NavLeft);
    }
    if (std::fabs(vertical) >= 0.5f)
    {
        SendCommand(vertical > 0.0f ? MenuCommand::NavDown : MenuCommand::NavUp);
    }
    if (next)
    {
        SendCommand(MenuCommand::NavNext);
    }
    if (accept)
    {
        SendCommand(MenuCommand::Accept);
    }
    if (cancel)
    {
        SendCommand(MenuCommand::Cancel);
    }
    if (actions->deviceMode == VInputActionMgr::kKeyboardMouse)
    {
        MenuPointerState state;
        const bool held = actions->IsHeld(n.menus, n.click, kThreshold);
        state.pressed = actions->IsPressed(n.menus, n.click, kThreshold);
        state.released = actions->IsReleased(n.menus, n.click, kThreshold);
        // A drag begins after the press, so pressed and dragging are not both set.
        state.dragging = held && !state.pressed;
        state.x = x;
        state.y = y;
        state.dx = x - lastPointerX;
        state.dy = y - lastPointerY;
        // Compares squared distance, so movement up to about 0.001 is ignored and a resting
        // pointer sends nothing without a click.
        if (state.pressed || state.released || state.dx * state.dx + state.dy * state.dy > 0.000001f)
        {
            SendCommand(VMenuCommand(MenuCommand::Pointer), &state);
        }
    }
    SendCommand(MenuCommand::InputEnd);
    lastPointerX = x;
    lastPointerY = y;
}

// Marks only menus still waiting in the queue, so it must come after OpenMenu and before the
// update that applies it.
void VMenuMgr::SkipPendingTransitions()
{
    for (const MenuOp& op : opQueue)
    {
        if (op.kind == MenuOp::kPush && op.menu != nullptr)
        {
            op.menu->jumpFade = true;
            op.menu->jumpSlide = true;
        }
    }
}

// Covered menus count too, but queued ones do not.
bool VMenuMgr::AnyMenuForcesEffects() const
{
    for (const VMenu* menu : stack)
    {
        if (menu->ForcesCameraEffects())
        {
            return true;
        }
    }
    return false;
}

bool VMenuMgr::HasPendingOpen() const
{
    for (const MenuOp& op : opQueue)
    {
        if (op.kind == MenuOp::kPush)
        {
            return true;
        }
    }
    return false;
}

float VMenuMgr::GetPendingEffectsAmount() const
{
    // Searched from the back, so the newest queued push decides; with none the amount is 1.
    for (uint32_t i = opQueue.count; i > 0; --i)
    {
        const MenuOp& op = opQueue[i - 1];
        if (op.kind == MenuOp::kPush && op.menu != nullptr)
        {
            return op.menu->EffectsAmount();
        }
    }
    return 1.0f;
}

// Deletes without Closed or any other command and leaves pause, backdrop and transition as they
// are; CloseAll is the way to close menus with their events.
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
    previousTop = nullptr;
}

// Queued pops and close-alls are not subtracted: two open menus with one push and one pop waiting
// count as 3.
int32_t VMenuMgr::CountOpenAndQueued() const
{
    int32_t open = static_cast<int32_t>(stack.count);
    for (const MenuOp& op : opQueue)
    {
        open += op.kind == MenuOp::kPush ? 1 : 0;
    }
    return open;
}

float VMenuMgr::GetTitleYOffset() const
{
    float offset = 0.0f;
    if (const VMenu* top = GetTopMenu())
    {
        top->ModifyTitleOffset(offset);
    }
    return offset;
}

void VMenuMgr::PlayMenuSound()
{
    // Counted before the early return, so the number rises even with no sound set or no audio
    // manager.
    ++menuSoundsPlayed;
    if (menuSound.IsNone())
    {
        return;
    }
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        audio->PlaySound(menuSound);
    }
}
