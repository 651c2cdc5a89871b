// High-resolution timer on the platform's steady clock.
#include "foundation/Timer.h"

#include "platform/Clock.h"

Timer gTimer;

bool Timer::Start()
{
    secondsPerCount = 1.0 / static_cast<double>(platform::kClockTicksPerSecond);
    const int64_t now = platform::ClockNow();
    startCount = now;
    // Equal counts make GetTime 0; delta keeps its old value until the next Update.
    lastCount = now;
    return true;
}

void Timer::Update()
{
    const int64_t now = platform::ClockNow();
    // Subtracted as integers before converting, so a large clock count costs the difference no
    // precision.
    delta = static_cast<double>(now - lastCount) * secondsPerCount;
    lastCount = now;
}

float Timer::GetTime() const
{
    return static_cast<float>(static_cast<double>(lastCount - startCount) * secondsPerCount);
}
