// The heavy system libraries (SDL, GL, TLS) are mapped only once something
// uses them: the null backend's families never bring them in, and the first
// real use does. Read from the process's own memory map, so the suite must
// start in a fresh process (ctest runs each suite alone); where another suite
// already loaded them it has nothing to show and skips.
#include "platform/Backend.h"
#include "platform/GraphicsSystem.h"
#include "platform/Input.h"
#include "platform/Sound.h"
#include "platform/TcpListener.h"
#include "platform/TcpSocket.h"
#include "platform/TlsStream.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace platform;

namespace
{
bool IsMapped(const std::string& library)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        const size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.compare(slash + 1, library.size(), library) == 0)
        {
            return true;
        }
    }
    return false;
}

const char* const kHeavy[] = {"libSDL2-2.0.so", "libGL.so", "libGLX.so", "libssl.so", "libcrypto.so"};

struct BackendRestore
{
    ~BackendRestore() { SetBackendKind(BackendKind::Null); }
};
} // namespace

TEST(SystemLibraryLoading, NullFamiliesMapNoneAndTheFirstRealUseMapsItsOwn)
{
    for (const char* library : kHeavy)
    {
        if (IsMapped(library))
        {
            GTEST_SKIP() << library << " was loaded before this suite; run it in a process of its own";
        }
    }
    BackendRestore restore;
    SetBackendKind(BackendKind::Null);
    {
        std::unique_ptr<Window> window = CreateWindow(WindowDesc{});
        ASSERT_NE(window, nullptr);
        std::unique_ptr<GraphicsSystem> graphics = CreateGraphicsSystem();
        PresentParams params;
        params.backBufferWidth = 8;
        params.backBufferHeight = 8;
        std::string error;
        EXPECT_NE(graphics->CreateDevice(*window, VertexProcessing::Hardware, params, error), nullptr) << error;
        EXPECT_NE(OpenSoundDevice(), nullptr);
        GetInputDevices().ListControllers();
        PumpWindowEvents();
    }
    for (const char* library : kHeavy)
    {
        EXPECT_FALSE(IsMapped(library)) << library;
    }

    // A TLS start loads the TLS library, whatever the handshake's end (this
    // listener never answers it).
    TcpListener listener;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
    TcpSocket socket;
    ASSERT_EQ(socket.Connect("127.0.0.1", listener.GetPort(), 1000), NetResult::Ok);
    TlsStream tls;
    std::string reason;
    EXPECT_EQ(tls.Start(std::move(socket), "localhost", "", 50, reason), NetResult::TimedOut) << reason;
    EXPECT_TRUE(IsMapped("libssl.so"));
    EXPECT_FALSE(IsMapped("libSDL2-2.0.so"));

#if defined(VOST_TEST_HAVE_SDL)
    SetBackendKind(BackendKind::Real);
    WindowDesc desc;
    desc.width = 16;
    desc.height = 16;
    std::unique_ptr<Window> window = CreateWindow(desc);
    if (window == nullptr)
    {
        GTEST_SKIP() << "no SDL window on this machine";
    }
    EXPECT_TRUE(IsMapped("libSDL2-2.0.so"));
    std::unique_ptr<GraphicsSystem> graphics = CreateGraphicsSystem();
    PresentParams params;
    params.backBufferWidth = 16;
    params.backBufferHeight = 16;
    params.vsync = false;
    std::string error;
    std::unique_ptr<GraphicsDevice> device =
        graphics->CreateDevice(*window, VertexProcessing::Hardware, params, error);
    ASSERT_NE(device, nullptr) << error;
    // The device draws through the functions SDL found for it.
    device->Clear(kClearTarget, 0xff00ff00, 1.0f, 0);
    EXPECT_EQ(device->Present(), DeviceStatus::Ok);
#endif
}
