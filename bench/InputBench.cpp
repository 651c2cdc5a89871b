// One frame of input: VInputHandler::Update on the null devices with a pad
// selected, then EvaluateBindings over 200 bindings (ten actions of twenty,
// keys, mouse, pad buttons and axes). The plain peer copies one state block
// and reads 200 bytes of it, the least any poll-and-read frame does.
#include "input/BindingDesc.h"
#include "input/VInputHandler.h"
#include "platform/Backend.h"
#include "platform/null/NullInput.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
// Compares a full input frame of the engine, from device state to binding values, with a bare copy
// and read of one state block. InputFrame builds ten lists with MakeList, then in each iteration
// changes the null devices, updates and latches the handler and evaluates the lists. MakeList
// turns seed and i into a number n, here 0 to 199, and takes the binding kind from n % 4, so a
// list holds five of each kind: n = 5 gives pad bit 1 << 5, n = 10 gives axis XboxLSX + 4 with
// 1.0.
VArray<BindingDesc> MakeList(int32_t seed)
{
    VArray<BindingDesc> list;
    for (int32_t i = 0; i < 20; ++i)
    {
        const int32_t n = seed * 20 + i;
        switch (n % 4)
        {
            case 0:
                list.Add(BindingDesc::Button(ButtonInput::Keyboard, n % 256));
                break;
            case 1:
                list.Add(BindingDesc::Button(ButtonInput::Pad, 1 << (n % 16)));
                break;
            case 2:
                list.Add(MakeAxisBinding(AxisInput::XboxLSX + n % 6, (n & 8) != 0 ? 1.0f : -1.0f));
                break;
            default:
                list.Add(MakeAxisBinding(AxisInput::MouseX + n % 3, 1.0f));
                break;
        }
    }
    return list;
}

void InputFrame(benchmark::State& state)
{
    platform::SetBackendKind(platform::BackendKind::Null);
    platform::NullInput& null = platform::NullInput::Get();
    null.Reset();
    platform::ControllerInfo pad;
    pad.vendorId = 0x045E;
    pad.productId = 0x028E;
    pad.pad = true;
    null.SetControllers({pad});
    null.SetPadConnected(0, true);
    VInputHandler* h = VInputHandler::GetInstance();
    h->InitInputDevices(nullptr);
    h->SelectController(0, nullptr);
    VArray<BindingDesc> lists[10];
    for (int32_t i = 0; i < 10; ++i)
    {
        lists[i] = MakeList(i);
    }
    platform::PadState p;
    int32_t frame = 0;
    for (auto _ : state)
    {
        // Something changes every frame, as under a player's hands.
        p.leftX = static_cast<int16_t>((frame * 977) & 0x7FFF);
        // The cast keeps the low 16 bits, so the buttons count through all their combinations and
        // start over after 65536 frames.
        p.buttons = static_cast<uint16_t>(frame);
        null.SetPadState(0, p);
        null.SetKey(static_cast<uint8_t>(frame), (frame & 1) != 0);
        h->Update(1.0f / 60.0f, VInputHandler::kModeXInputPad);
        h->LatchState();
        h->FixDualShock4Axes();
        float sum = 0.0f;
        // Set afresh each frame, then passed to all ten lists in turn.
        int32_t mode = VInputHandler::kModeXInputPad;
        for (VArray<BindingDesc>& list : lists)
        {
            bool active = false;
            bool mouse = false;
            sum += EvaluateBindings(list, active, mouse, mode, static_cast<float>(frame));
        }
        // Keeps the compiler from dropping the sum, which nothing else reads.
        benchmark::DoNotOptimize(sum);
        ++frame;
    }
    VInputHandler::DestroyInstance();
    null.Reset();
}
BENCHMARK(InputFrame)->Unit(benchmark::kNanosecond);

void PlainStateCopyAndRead(benchmark::State& state)
{
    static VInputState current;
    static VInputState previous;
    int32_t frame = 0;
    for (auto _ : state)
    {
        // Flips one key byte between 0 and 0x80; the mask keeps the index below 256, so frame 256
        // comes back to key 0.
        current.keys[frame & 0xFF] ^= 0x80;
        std::memcpy(&previous, &current, sizeof(current));
        int32_t sum = 0;
        for (int32_t i = 0; i < 200; ++i)
        {
            sum += previous.keys[i];
        }
        benchmark::DoNotOptimize(sum);
        ++frame;
    }
}
BENCHMARK(PlainStateCopyAndRead)->Unit(benchmark::kNanosecond);
} // namespace
