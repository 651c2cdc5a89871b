// A fresh input handler on the null backend's devices for every test.
#pragma once

#include "input/VInputHandler.h"
#include "platform/Input.h"
#include "platform/null/NullInput.h"

#include <gtest/gtest.h>

namespace inputtest
{

// Gives each test a fresh VInputHandler on a reset null backend, with the same clean-up run before
// and after the test. Start fills the backend first and only then creates the handler, polls the
// pad slots and lists the devices, so the listing sees the controllers and connections it was
// given.
inline platform::ControllerInfo Controller(uint16_t vendor, uint16_t product, bool pad,
                                           const char* name = "pad")
{
    platform::ControllerInfo c;
    c.vendorId = vendor;
    c.productId = product;
    c.pad = pad;
    c.name = name;
    c.productName = name;
    return c;
}

class HandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Repeated here although TearDown does it too, so an instance created outside this fixture
        // does not carry over.
        VInputHandler::DestroyInstance();
        null.Reset();
    }
    void TearDown() override
    {
        VInputHandler::DestroyInstance();
        null.Reset();
    }
    // Lists the controllers with the given pad slots connected.
    VInputHandler& Start(const std::vector<platform::ControllerInfo>& controllers,
                         std::initializer_list<int32_t> connected = {})
    {
        null.SetControllers(controllers);
        for (int32_t slot : connected)
        {
            null.SetPadConnected(slot, true);
        }
        VInputHandler* h = VInputHandler::GetInstance();
        h->PollXInputConnected();
        h->InitInputDevices(nullptr);
        return *h;
    }

    platform::NullInput& null = platform::NullInput::Get();
};

} // namespace inputtest
