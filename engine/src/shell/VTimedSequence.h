// VTimedSequence: a sequence with a clock, a duration and the player's skip.
//
// Update, in order: the prompt timer runs down; a skip press (Accept, Cancel
// or Click, tested against the elapsed time of the previous pass, ignored
// while a menu is modal or Alt is held) skips, or first shows the confirmation
// prompt when skipConfirmWindow is above 0; the prompt is drawn while its
// timer runs; then the clock advances and the sequence is done once duration
// (when not negative) is reached. Subclasses set the fields they need in their
// own constructors and call this Update first in theirs.
#pragma once

#include "shell/VSequence.h"

class VTimedSequence : public VSequence
{
public:
    // Prompt placement: bottom-right corner in the 1024 x 768 menu space.
    static constexpr float kPromptRight = 992.0f;
    static constexpr float kPromptBottom = 736.0f;

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;
    float GetElapsed() const override;
    // A duration of (nearly) zero only runs Begin and End(false).
    bool IsRunnable() const override;
    virtual float GetDuration() const;

    // The action whose binding the prompt shows, shared by every timed sequence.
    static HashedString GetPromptAction();
    static void SetPromptAction(HashedString action);

    float elapsed = 0.0f;
    // Negative: never finishes by time.
    float duration = -1.0f;

private:
    void TestSkip();
    void DrawPrompt();
};
