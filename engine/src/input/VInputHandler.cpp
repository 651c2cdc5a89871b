// The input handler's frame update and key edges.
#include "input/VInputHandler.h"

#include "foundation/VCoreApp.h"
#include "platform/Window.h"

#include <cstring>
#include <new>

namespace
{
VInputHandler* gHandler = nullptr;
constexpr float kFirstRepeatDelay = 0.25f;
constexpr float kRepeatInterval = 0.05f;
} // namespace

VInputHandler* VInputHandler::GetInstance()
{
    if (gHandler == nullptr && !VCoreApp::IsExiting())
    {
        gHandler = new (std::nothrow) VInputHandler();
    }
    return gHandler;
}

VInputHandler* VInputHandler::GetExisting()
{
    return gHandler;
}

void VInputHandler::DestroyInstance()
{
    delete gHandler;
    gHandler = nullptr;
}

void VInputHandler::Update(float frameTime, int32_t)
{
    std::memcpy(prevKeys, keys, sizeof(keys));
    repeatTimer -= frameTime;
    if (repeatTimer < 0.0f)
    {
        repeatTimer = 0.0f;
    }
}

bool VInputHandler::IsKeyNewlyDown(uint8_t key)
{
    if (keys[key] == 0)
    {
        return false;
    }
    if (prevKeys[key] == 0)
    {
        repeatKey = key;
        repeatTimer = kFirstRepeatDelay;
        return true;
    }
    if (key == repeatKey && repeatTimer <= 0.0f)
    {
        repeatTimer = kRepeatInterval;
        return true;
    }
    return false;
}

void VInputHandler::LatchState()
{
}

void VInputHandler::FixDualShock4Axes()
{
}

void VInputHandler::UnacquireDevices()
{
}

void VInputHandler::SetCursorMode(platform::Window* window, bool hideCursor)
{
    if (window != nullptr)
    {
        window->ShowCursor(!hideCursor);
    }
}
