// The heavy system libraries (SDL, GL, TLS) are mapped only once something
// uses them: the null backend's families never bring them in, and the first
// real use does. Read from the memory map of a process that ran nothing else.
#include "platform/Backend.h"
#include "platform/GraphicsSystem.h"
#include "platform/Input.h"
#include "platform/Sound.h"
#include "platform/TcpListener.h"
#include "platform/TcpSocket.h"
#include "platform/TlsStream.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace platform;

namespace
{
bool IsLibraryMapped(const std::string& library)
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

const char* const kHeavyLibraries[] = {"libSDL2-2.0.so", "libGL.so", "libGLX.so", "libssl.so", "libcrypto.so"};

// What went wrong, one line each; empty when all held.
std::string UseEachFamily()
{
    std::string problems;
    auto expect = [&problems](bool held, const std::string& what)
    {
        if (!held)
        {
            problems += what + "\n";
        }
    };
    SetBackendKind(BackendKind::Null);
    {
        std::unique_ptr<Window> window = CreateWindow(WindowDesc{});
        std::unique_ptr<GraphicsSystem> graphics = CreateGraphicsSystem();
        PresentParams params;
        params.backBufferWidth = 8;
        params.backBufferHeight = 8;
        std::string error;
        expect(window != nullptr &&
                   graphics->CreateDevice(*window, VertexProcessing::Hardware, params, error) != nullptr,
               "no null device: " + error);
        expect(OpenSoundDevice() != nullptr, "no null sound device");
        GetInputDevices().ListControllers();
        PumpWindowEvents();
    }
    for (const char* library : kHeavyLibraries)
    {
        expect(!IsLibraryMapped(library), std::string("the null families loaded ") + library);
    }

    // A TLS start loads the TLS library, whatever the handshake's end (this
    // listener never answers it).
    TcpListener listener;
    TcpSocket socket;
    expect(listener.Listen("127.0.0.1", 0) && socket.Connect("127.0.0.1", listener.GetPort(), 1000) == NetResult::Ok,
           "no loopback connection");
    TlsStream tls;
    std::string reason;
    expect(tls.Start(std::move(socket), "localhost", "", 50, reason) == NetResult::TimedOut,
           "the TLS start did not wait for the handshake: " + reason);
    expect(IsLibraryMapped("libssl.so"), "a TLS start did not load the TLS library");
    expect(!IsLibraryMapped("libSDL2-2.0.so"), "a TLS start loaded SDL");

#if defined(VOST_TEST_HAVE_SDL)
    SetBackendKind(BackendKind::Real);
    WindowDesc desc;
    desc.width = 16;
    desc.height = 16;
    std::unique_ptr<Window> window = CreateWindow(desc);
    if (window == nullptr)
    {
        // No SDL window on this machine: nothing more to see.
        return problems;
    }
    expect(IsLibraryMapped("libSDL2-2.0.so"), "a window did not load SDL");
    std::unique_ptr<GraphicsSystem> graphics = CreateGraphicsSystem();
    PresentParams params;
    params.backBufferWidth = 16;
    params.backBufferHeight = 16;
    params.vsync = false;
    std::string error;
    std::unique_ptr<GraphicsDevice> device = graphics->CreateDevice(*window, VertexProcessing::Hardware, params, error);
    expect(device != nullptr, "no GL device: " + error);
    if (device != nullptr)
    {
        // The device draws through the functions SDL found for it.
        device->Clear(kClearTarget, 0xff00ff00, 1.0f, 0);
        expect(device->Present() == DeviceStatus::Ok, "the GL device did not present");
    }
#endif
    return problems;
}

void UseEachFamilyAndExit()
{
    const std::string problems = UseEachFamily();
    std::fputs(problems.c_str(), stderr);
    // Without the exit handlers: SDL's threads and the driver's leaks are the
    // system's, not this check's.
    std::_Exit(problems.empty() ? 0 : 1);
}
} // namespace

// Run in a new process of its own, so no other test has loaded anything.
TEST(SystemLibraryLoading, NullFamiliesMapNoneAndTheFirstRealUseMapsItsOwn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(UseEachFamilyAndExit(), testing::ExitedWithCode(0), "^$");
}
