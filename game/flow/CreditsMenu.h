// CreditsMenu: the credits roll of "Credits.vdd" over whatever lies
// beneath (the title after the ending, or the game's options). It scrolls
// every frame it is the top menu, closes itself once when the roll has
// left the top, and Accept, Cancel or a click anywhere closes it early. It
// draws with the game's menu font.
#pragma once

#include "game/flow/CreditsRoll.h"
#include "menus/VMenu.h"

class VFont;

class CreditsMenu : public VMenu
{
public:
    static constexpr const char* kDocument = "Credits.vdd";

    explicit CreditsMenu(bool afterEnding);
    // Stops the ending's "CutsceneTune" when it still plays.
    ~CreditsMenu() override;

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    // Full with the flag; after the ending, the menus' fade as shown.
    void ModifyPauseOpacity(float& opacity, bool flag) const override;
    void ModifySlideX(float& offset) const override;

    // One frame of dt seconds: the visible lines queued, then the scroll.
    void Frame(float dt);

    const CreditsRoll& GetRoll() const { return mRoll; }
    bool IsAfterEnding() const { return mAfterEnding; }
    // The lines queued by the last frame.
    uint32_t GetQueuedCount() const { return mQueued; }

private:
    CreditsRoll mRoll;
    bool mAfterEnding = false;
    uint32_t mQueued = 0;
};
