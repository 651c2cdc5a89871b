// Timer: a high-resolution timer that moves only when it is updated, and
// gTimer, the engine's global one that stamps every log line.
#pragma once

#include <cstdint>

class Timer
{
public:
    // Restarts the timer: time 0, counting from now. False (counts kept)
    // when the clock cannot be read.
    bool Start();

    // Takes a new reading: delta is the time since the previous reading.
    void Update();

    // Seconds between the last Start and the last Start or Update.
    float GetTime() const;

    // Plain fields, all zero before the first Start; owners read delta directly.
    int64_t startCount = 0;
    int64_t lastCount = 0;
    double secondsPerCount = 0.0;
    double delta = 0.0;
};

// Started at the beginning of start-up, restarted when start-up is done and
// updated at every frame start, on the main thread only.
extern Timer gTimer;
