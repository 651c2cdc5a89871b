// The null backend's input devices.
#include "platform/null/NullInput.h"

#include "platform/KeyCharacters.h"

#include <cstring>

namespace platform
{

// Plays keyboard, mouse, joystick and pads from state that tests store in one shared instance.
// Setters write that state, and polls copy it out unless the device is absent or told to fail.
// Counters and the rumble list keep what the caller did. ListControllers has to run before
// OpenJoystick, because an index refers to the last listing and not to controllers set since.
// Nothing here locks, so calls from several threads need ordering from outside.
NullInput& NullInput::Get()
{
    static NullInput input;
    return input;
}

NullInput::NullInput()
{
    Reset();
}

void NullInput::Reset()
{
    // Closing comes first because it adds to the close counters, which are zeroed further down. In
    // the other order a joystick still open here would count as a close in the next test.
    CloseAll();
    // Keyboard and mouse come back as present; only controllers and pads start out absent.
    mHasKeyboard = true;
    mHasMouse = true;
    ClearKeys();
    mMouse = {};
    mControllers.clear();
    mListed.clear();
    mPreferred = -1;
    mJoystick = {};
    for (int i = 0; i < kPadSlotCount; ++i)
    {
        mPadConnected[i] = false;
        mPadFails[i] = false;
        mPads[i] = {};
    }
    std::memset(mPollFails, 0, sizeof(mPollFails));
    std::memset(mAcquireFails, 0, sizeof(mAcquireFails));
    std::memcpy(mLayout, UsKeyCharacters(), sizeof(mLayout));
    mRumbles.clear();
    listCount = joystickOpens = joystickCloses = padOpens = padCloses = openPads = 0;
    beginPollCount = unacquireCount = 0;
    mReportsText = false;
    mTyped.clear();
    mTaken.clear();
    std::memset(acquireCount, 0, sizeof(acquireCount));
}

void NullInput::ClearKeys()
{
    std::memset(mKeys, 0, sizeof(mKeys));
}

void NullInput::BeginPoll()
{
    ++beginPollCount;
    // The swap hands over the text typed since the last poll, and the clear drops the text handed
    // over before. After typing "ab", one BeginPoll makes GetTypedText return "ab", and a second
    // one makes it empty.
    mTaken.swap(mTyped);
    mTyped.clear();
}

bool NullInput::PollKeyboard(uint8_t (&keys)[kKeyCount])
{
    if (!mHasKeyboard || PollFails(NullInputDevice::Keyboard))
    {
        return false;
    }
    std::memcpy(keys, mKeys, sizeof(keys));
    return true;
}

bool NullInput::PollMouse(MouseState& out)
{
    if (!mHasMouse || PollFails(NullInputDevice::Mouse))
    {
        return false;
    }
    out = mMouse;
    // Motion and wheel are used up by a successful read, while the rest of the state stays. A
    // failing poll returns earlier, so the motion waits for the next poll that works.
    mMouse.x = mMouse.y = mMouse.wheel = 0;
    return true;
}

bool NullInput::AcquireKeyboard()
{
    // Attempts are counted before the outcome is known, so failed ones show up too.
    ++acquireCount[static_cast<int>(NullInputDevice::Keyboard)];
    return mHasKeyboard && !AcquireFails(NullInputDevice::Keyboard);
}

bool NullInput::AcquireMouse()
{
    ++acquireCount[static_cast<int>(NullInputDevice::Mouse)];
    return mHasMouse && !AcquireFails(NullInputDevice::Mouse);
}

void NullInput::GetKeyCharacters(uint8_t (&out)[kKeyCount][4])
{
    FillKeyCharacters(mLayout, out);
}

std::vector<ControllerInfo> NullInput::ListControllers()
{
    // A new listing replaces the indices and slots of the old one, so whatever was opened from
    // that is closed and counted first.
    CloseJoystick();
    padCloses += openPads;
    openPads = 0;
    ++listCount;
    mListed = mControllers;
    int32_t slot = 0;
    for (ControllerInfo& c : mListed)
    {
        c.padSlot = -1;
        // Slots go to pads in list order until they run out, overwriting any slot the test had
        // set. A pad, a plain joystick and another pad get 0, -1 and 1.
        if (c.pad && slot < kPadSlotCount)
        {
            c.padSlot = slot++;
            ++padOpens;
            ++openPads;
        }
    }
    return mListed;
}

bool NullInput::OpenJoystick(int32_t index)
{
    // This happens before the range check, so a bad index also leaves no joystick open.
    CloseJoystick();
    if (index < 0 || index >= static_cast<int32_t>(mListed.size()))
    {
        return false;
    }
    mOpenJoystick = index;
    ++joystickOpens;
    return true;
}

void NullInput::CloseJoystick()
{
    // The guard lets repeated calls count as one close.
    if (mOpenJoystick >= 0)
    {
        mOpenJoystick = -1;
        ++joystickCloses;
    }
}

bool NullInput::PollJoystick(JoystickState& out)
{
    if (mOpenJoystick < 0 || PollFails(NullInputDevice::Joystick))
    {
        return false;
    }
    out = mJoystick;
    return true;
}

bool NullInput::AcquireJoystick()
{
    ++acquireCount[static_cast<int>(NullInputDevice::Joystick)];
    return mOpenJoystick >= 0 && !AcquireFails(NullInputDevice::Joystick);
}

bool NullInput::IsPadConnected(int32_t slot)
{
    // The range test has to come before the arrays are indexed. PollPad and SetPadRumble rely on
    // it for theirs.
    return slot >= 0 && slot < kPadSlotCount && mPadConnected[slot] && !mPadFails[slot];
}

bool NullInput::PollPad(int32_t slot, PadState& out)
{
    if (!IsPadConnected(slot))
    {
        return false;
    }
    out = mPads[slot];
    return true;
}

bool NullInput::SetPadRumble(int32_t slot, uint16_t low, uint16_t high)
{
    if (!IsPadConnected(slot))
    {
        return false;
    }
    mRumbles.push_back({slot, low, high});
    return true;
}

void NullInput::CloseAll()
{
    CloseJoystick();
    padCloses += openPads;
    openPads = 0;
}

void NullInput::SetPadConnected(int32_t slot, bool connected)
{
    if (slot >= 0 && slot < kPadSlotCount)
    {
        mPadConnected[slot] = connected;
    }
}

void NullInput::SetPadState(int32_t slot, const PadState& state)
{
    if (slot >= 0 && slot < kPadSlotCount)
    {
        mPads[slot] = state;
        // The number is based on the state passed in, not the one stored before: packet 4 is kept
        // as 5.
        mPads[slot].packet = state.packet + 1;
    }
}

void NullInput::SetPollFails(NullInputDevice device, bool fails)
{
    PollFails(device) = fails;
}

void NullInput::SetAcquireFails(NullInputDevice device, bool fails)
{
    AcquireFails(device) = fails;
}

void NullInput::SetPadFails(int32_t slot, bool fails)
{
    if (slot >= 0 && slot < kPadSlotCount)
    {
        mPadFails[slot] = fails;
    }
}

void NullInput::SetLayout(const uint8_t (&unshifted)[kKeyCount])
{
    std::memcpy(mLayout, unshifted, sizeof(mLayout));
}

} // namespace platform
