// ThreeSlotScreen: the save-slot screen, a timed scene run under the key
// "Three Slot". It shows a card per slot from the slot summaries, lets the
// player move between them, delete one (after a confirmation) and start or
// continue a run; when a slot is chosen it fades out and its End loads the
// slot or starts a new game, then hands over to the level title card.
//
// "Menus"/"Cancel" while browsing goes back: the screen ends, starts
// nothing and takes its back road (the title's list, set by the title). The
// pause menu never opens over the screen: no run is there to pause.
//
// The cards stand for "slot1", "slot2" and "slot3". "etc" is the scratch
// slot of a run started without this screen, so no card shows it and such a
// run never overwrites a card's save.
#pragma once

#include "game/world/SaveSlotSummary.h"
#include "shell/VLocStringRef.h"
#include "shell/VTimedSequence.h"

#include <array>
#include <cstdint>
#include <string>

class VEntity;

class ThreeSlotScreen : public VTimedSequence
{
public:
    static constexpr int32_t kSlots = 3;
    static constexpr float kFadeInStart = 0.1f;
    static constexpr float kFadeInEnd = 0.75f;
    static constexpr float kFadeOutDelay = 0.8f;
    static constexpr float kFadeOutLength = 0.65f;
    // The prompts, each the localised text of its key with "%s" replaced by
    // the text of its action's binding.
    enum Prompt : int32_t
    {
        kSelectPrompt,
        kDeletePrompt,
        kAcceptPrompt,
        kCancelPrompt,
        kNewGamePrompt,
        kNewSpeedrunPrompt,
        kPromptCount
    };
    static constexpr const char* kChooseCue = "threeslotwhish.vm2";

    ThreeSlotScreen();
    ~ThreeSlotScreen() override;

    // What going back opens once the screen has ended; null: nothing.
    using BackRoad = void (*)();
    void SetBackRoad(BackRoad road) { mBackRoad = road; }
    bool IsGoingBack() const { return mGoingBack; }

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

    // The slot of card i ("slot1".."slot3").
    static HashedString SlotOfCard(int32_t card);
    // The palette fade level at time t for the screen's fade times.
    float FadeLevelAt(float t) const;
    // Hours, minutes and seconds of a play time (hours not reduced).
    static void SplitPlayTime(float seconds, int32_t& hours, int32_t& minutes, int32_t& wholeSeconds);
    // The play time as the card shows it, from the hours, minutes and
    // seconds texts (their "%d" filled).
    static std::string PlayTimeText(float seconds);
    // The image name of a secondary item: "hud:" + the lower-case definition.
    static std::string SecondaryImageName(const VString& definition);

    // Deletes every save of the card's slot; the card shows empty at once.
    void DeleteCard(int32_t card);
    // The prompt as last built (empty before the first update that drew).
    const VString& GetPrompt(int32_t prompt) const { return mPrompts[prompt]; }
    // "%s" of the pattern replaced by the binding text, once; the rest as it stands.
    static VString FillPrompt(const VString& pattern, const VString& binding);

    int32_t GetSelected() const { return mSelected; }
    bool IsChosen() const { return mChosen; }
    bool IsConfirmingDelete() const { return mConfirmDelete; }
    const SaveSlotSummary& GetSummary(int32_t card) const { return mSummaries[card]; }

private:
    void HandleInput(float t);
    void Choose(float t, bool speedrun);
    void MoveMarker();
    void StartNewGame();
    void DrawCards();
    void DrawCard(int32_t card, float x, float y);
    void DestroyCard(int32_t card);
    void DrawPrompts();

    std::array<VEntity*, kSlots> mCards{};
    VEntity* mMarker = nullptr;
    std::array<SaveSlotSummary, kSlots> mSummaries{};
    int32_t mSelected = 0;
    bool mChosen = false;
    bool mConfirmDelete = false;
    bool mGoingBack = false;
    BackRoad mBackRoad = nullptr;
    float mFadeOutStart = -1.0f;
    float mFadeOutEnd = -1.0f;
    // The real-time clock of the last update, for the delete flash.
    float mClock = 0.0f;
    std::array<VLocStringRef, kPromptCount> mBindings;
    std::array<VString, kPromptCount> mPrompts;
    std::array<bool, kPromptCount> mPromptBuilt{};
};
