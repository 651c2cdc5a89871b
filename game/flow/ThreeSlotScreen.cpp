// ThreeSlotScreen: cards, input, the fade, choosing, deleting and the start.
#include "game/flow/ThreeSlotScreen.h"

#include "audio/VMultiSynthVoice.h"
#include "audio/VSound.h"
#include "audio/VSynthTune.h"
#include "behaviours/VAnimComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "entities/VScriptComponent.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/LevelTitleCardSequence.h"
#include "game/player/BGMusicComponent.h"
#include "game/world/HolmakWorld.h"
#include "game/world/SlotSaves.h"
#include "game/world/WorldComponent.h"
#include "input/VInputActionMgr.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VFont.h"
#include "renderer/VNesPalette.h"
#include "renderer/VTextEntry.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kLight = 0xF8F8F8FFu;
constexpr uint32_t kCard = 0xFCFCFCFFu;
constexpr uint32_t kFull = 0xB8F8B8FFu;
constexpr uint32_t kEmpty = 0x7C7C7CFFu;

// The cap is tested first, so a counter whose value and cap are both 0 shows as full, not empty.
uint32_t CounterColour(int32_t value, int32_t cap)
{
    return value >= cap ? kFull : value <= 0 ? kEmpty : kLight;
}

HolmakGame* Game()
{
    return HolmakGame::GetExisting();
}

// Gives null for a variable of another type, so callers may use SetBool and value.b after a null
// check alone.
VConfigVar* GameBool(const char* key)
{
    VConfigVarMgr* vars = VConfigVarMgr::GetInstance();
    VConfigVar* var = vars != nullptr ? vars->GetVar(HashedString::None(), Id(key)) : nullptr;
    return var != nullptr && var->type == VConfigVarType::Bool ? var : nullptr;
}

// Level 1 is dark and 0 is fully shown, the reverse of the studio screen's fade.
void SetFade(float level)
{
    if (VNesPalette* palette = VNesPalette::GetExisting())
    {
        palette->SetFadeLevel(level);
    }
}

// The cards and the marker are sprites of the 256 x 208 world view, which
// stands below the lines the HUD keeps; their places are given, as the
// texts' are, on the whole 256 x 240 screen. The first card's top is the
// view's top, so no card is cut there, and each card's texts stand 8 lines
// inside it.
constexpr float kWorldViewTop = 240.0f - static_cast<float>(HolmakGame::kLowResHeight);
constexpr float kCardLeft = 48.0f;
constexpr float kCardPitch = 56.0f;
constexpr float kTextInset = 8.0f;

float CardTop(int32_t card)
{
    return kWorldViewTop + kCardPitch * static_cast<float>(card);
}

// Takes whole-screen coordinates and subtracts the view's top, so the first card lands at y = 0 in
// the view. The history is reset so that the move counts as a jump from nowhere. A null entity is
// passed over.
void Place(VEntity* entity, float x, float y)
{
    VSpatialComponent* spatial = entity != nullptr ? entity->GetComponent<VSpatialComponent>() : nullptr;
    if (spatial != nullptr)
    {
        spatial->Current.position = VVec3(x, y - kWorldViewTop, 0.0f);
        spatial->ResetHistory();
    }
}

// Stops what is playing first, so the marker's walk doesn't go on beside its attack once a card is
// chosen.
void PlayOnly(VEntity* entity, const char* sequence)
{
    VAnimComponent* anim = entity != nullptr ? entity->GetComponent<VAnimComponent>() : nullptr;
    if (anim != nullptr)
    {
        anim->StopAllSequences(false);
        anim->PlaySequence(Id(sequence), true, 1.0f);
    }
}

bool Pressed(const char* group, const char* action)
{
    const VInputActionMgr* input = VInputActionMgr::GetInstance();
    return input != nullptr && input->IsPressed(Id(group), Id(action), 0.5f);
}

bool PressedRepeat(const char* group, const char* action)
{
    VInputActionMgr* input = VInputActionMgr::GetInstance();
    return input != nullptr && input->IsPressedRepeat(Id(group), Id(action));
}

VString Text(const char* section, const char* key)
{
    VLocMgr* loc = VLocMgr::GetInstance();
    return loc != nullptr ? loc->GetString(Id("HolmakGame"), Id(section), Id(key)) : VString();
}

void Queue(VFont& font, const std::string& text, float x, float y, uint32_t colour)
{
    VTextQueueParams params;
    params.x = x;
    params.y = y;
    params.colour = colour;
    font.QueueText(params, false, text.c_str(), static_cast<int32_t>(text.size()));
}

// Building a std::string from a null pointer is undefined, so a null text becomes an empty one.
std::string Str(const VString& text)
{
    return text.GetText() != nullptr ? text.GetText() : "";
}
} // namespace

ThreeSlotScreen::ThreeSlotScreen()
{
    // No end is set yet; Choose puts the end of the fade-out here once a card is taken.
    duration = -1.0f;
    struct Binding
    {
        const char* group;
        const char* action;
    };
    // The rows follow the order of the prompt indices and of kKeys in DrawPrompts: select, delete,
    // accept, cancel, new game, new speedrun. The actions must also match those HandleInput reads,
    // or a prompt would name the wrong button.
    static const Binding kBindings[kPromptCount] = {{"Menus", "Accept"},   {"Gameplay", "AltWeapon"},
                                                    {"Menus", "Accept"},   {"Menus", "Cancel"},
                                                    {"Menus", "Accept"},   {"Gameplay", "Bomb"}};
    for (int32_t i = 0; i < kPromptCount; ++i)
    {
        mBindings[i].actionSet = Id(kBindings[i].group);
        mBindings[i].action = Id(kBindings[i].action);
    }
}

// Replaces the first "%s" by hand, so other percent signs in a translated text do no harm. "%s
// Select" with the binding "A" becomes "A Select"; a pattern without the mark comes back
// unchanged.
VString ThreeSlotScreen::FillPrompt(const VString& pattern, const VString& binding)
{
    const std::string text = Str(pattern);
    const std::size_t at = text.find("%s");
    if (at == std::string::npos)
    {
        return pattern;
    }
    const std::string filled = text.substr(0, at) + Str(binding) + text.substr(at + 2);
    return VString::FromOutside(filled.data(), filled.size());
}

ThreeSlotScreen::~ThreeSlotScreen() = default;

// A card outside the range gives None instead of reading past the table.
HashedString ThreeSlotScreen::SlotOfCard(int32_t card)
{
    static const HashedString slots[kSlots] = {Id("slot1"), Id("slot2"), Id("slot3")};
    return card >= 0 && card < kSlots ? slots[card] : HashedString::None();
}

// The fade-out wins as soon as Choose has set its times, and the clamp keeps the level at 0
// through the delay before it starts. Begin sets both times to -1, which turns this branch off,
// and the second test rules out a division by zero. Otherwise the level falls from 1 at
// kFadeInStart to 0 at kFadeInEnd and stays there.
float ThreeSlotScreen::FadeLevelAt(float t) const
{
    if (mFadeOutStart > 0.0f && mFadeOutEnd > mFadeOutStart)
    {
        return std::clamp((t - mFadeOutStart) / (mFadeOutEnd - mFadeOutStart), 0.0f, 1.0f);
    }
    if (t < kFadeInEnd)
    {
        return std::clamp((t - kFadeInEnd) / (kFadeInStart - kFadeInEnd), 0.0f, 1.0f);
    }
    return 0.0f;
}

// Fractions are dropped: 3725.9 gives 1 hour, 2 minutes and 5 seconds. Negative, infinite and NaN
// times count as 0, since converting them could be undefined or give negative parts, and the
// ceiling of 2.0e9 keeps the hours within 32 bits.
void ThreeSlotScreen::SplitPlayTime(float seconds, int32_t& hours, int32_t& minutes, int32_t& wholeSeconds)
{
    const double s = std::isfinite(seconds) && seconds > 0.0f ? std::min<double>(seconds, 2.0e9) : 0.0;
    const int64_t whole = static_cast<int64_t>(s);
    hours = static_cast<int32_t>(whole / 3600);
    minutes = static_cast<int32_t>(whole / 60 % 60);
    wholeSeconds = static_cast<int32_t>(whole % 60);
}

std::string ThreeSlotScreen::SecondaryImageName(const VString& definition)
{
    std::string name = Str(definition);
    for (char& c : name)
    {
        // std::tolower takes an int that must fit an unsigned char, so a negative char has to be
        // converted first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "hud:" + name;
}

// Resets all that an earlier run may have left, so the screen can begin again. The selection is
// cleared before MoveMarker reads it, and the palette is darkened before the first Update.
void ThreeSlotScreen::Begin()
{
    VTimedSequence::Begin();
    elapsed = 0.0f;
    mSelected = 0;
    mChosen = false;
    mConfirmDelete = false;
    mGoingBack = false;
    mFadeOutStart = mFadeOutEnd = -1.0f;
    HolmakGame* game = Game();
    HolmakWorld* world = HolmakWorld::Get();
    if (game != nullptr && world != nullptr)
    {
        // On a fresh start no campaign has been read yet, and the cards and
        // the marker draw with its subpalettes; the run chosen here preloads
        // its own.
        game->SetDefaultDataFiles();
        world->ReadSubpalettesOf(game->GetDefaultCampaign());
    }
    for (int32_t i = 0; i < kSlots; ++i)
    {
        mCards[i] = SpawnEntity<VEntity>(Id("ThreeSlot.vdd"));
        Place(mCards[i], kCardLeft, CardTop(i));
    }
    mMarker = SpawnEntity<VEntity>(Id("ThreeSlotMarker.vdd"));
    MoveMarker();
    PlayOnly(mMarker, "Walk");
    SetFade(1.0f);
    for (int32_t i = 0; i < kSlots; ++i)
    {
        // The summaries are read once here; the drawing and the input work from these copies, and
        // DeleteCard clears its copy itself.
        mSummaries[i] = game != nullptr ? BuildSaveSlotSummary(*game, SlotOfCard(i)) : SaveSlotSummary();
    }
}

// Texts are queued anew on each update. Drawing comes before input, so a key press shows in the
// cards and prompts one update later. The same t serves the fade and Choose, which keeps the
// fade-out on this screen's own clock.
bool ThreeSlotScreen::Update(float time, float delta)
{
    const bool running = VTimedSequence::Update(time, delta);
    mClock = time;
    const float t = elapsed;
    DrawCards();
    HolmakGame* game = Game();
    if (game != nullptr)
    {
        // Escape answers the question or goes back here, not the pause menu.
        game->SuppressPauseKey();
    }
    if (!mChosen)
    {
        DrawPrompts();
    }
    SetFade(FadeLevelAt(t));
    // Input waits until the fade-in is over, stops for good once a card is chosen, and is left
    // alone while a menu is open.
    if (t > kFadeInEnd && !mChosen && (game == nullptr || !game->IsMenuOpen()))
    {
        HandleInput(t);
    }
    return running;
}

void ThreeSlotScreen::HandleInput(float t)
{
    // While the question stands nothing else is read, so the selection can't move off the card it
    // is about. Cancel is tested first and wins if both keys are pressed together.
    if (mConfirmDelete)
    {
        if (Pressed("Menus", "Cancel"))
        {
            mConfirmDelete = false;
        }
        else if (Pressed("Menus", "Accept"))
        {
            mConfirmDelete = false;
            DeleteCard(mSelected);
        }
        return;
    }
    const bool hasData = mSummaries[mSelected].HasData != 0;
    if (PressedRepeat("Menus", "NavUp"))
    {
        // Adding kSlots - 1 instead of subtracting 1 keeps the value from going negative: from
        // card 0 it gives 2 % 3 = 2, the last card.
        mSelected = (mSelected + kSlots - 1) % kSlots;
        MoveMarker();
    }
    else if (PressedRepeat("Menus", "NavDown"))
    {
        mSelected = (mSelected + 1) % kSlots;
        MoveMarker();
    }
    else if (Pressed("Gameplay", "Interact") || Pressed("Menus", "Accept"))
    {
        // A saved card goes on with the speedrun setting in its summary.
        Choose(t, mSummaries[mSelected].SpeedrunEnabled != 0);
    }
    else if (Pressed("Gameplay", "AltWeapon"))
    {
        // An empty card has nothing to delete, so the question isn't raised for it.
        mConfirmDelete = hasData;
    }
    else if (Pressed("Gameplay", "Bomb") && !hasData)
    {
        // Only an empty card can start a speedrun this way; on a saved one the key does nothing.
        Choose(t, true);
    }
    else if (Pressed("Menus", "Cancel"))
    {
        // End tells this way out from others by the flag and then takes the road back.
        mGoingBack = true;
        done = true;
    }
}

void ThreeSlotScreen::DrawPrompts()
{
    HolmakGame* game = Game();
    VFont* font = game != nullptr ? game->GetHudFont() : nullptr;
    if (font == nullptr)
    {
        return;
    }
    static const char* const kKeys[kPromptCount] = {"Select", "Delete", "Accept", "Cancel", "NewGame", "NewSpeedrun"};
    for (int32_t i = 0; i < kPromptCount; ++i)
    {
        bool changed = false;
        const VString binding = game->GetBindingText(mBindings[i], changed);
        // A prompt is filled again only when its binding has changed or it was never built. The
        // loop covers the hidden prompts too, so those that appear after a change of card or
        // question are up to date.
        if (changed || !mPromptBuilt[i])
        {
            mPrompts[i] = FillPrompt(Text("ThreeSlot", kKeys[i]), binding);
            mPromptBuilt[i] = true;
        }
    }
    const auto show = [&](const std::string& text, float x, float y) { Queue(*font, text, x, y, kLight); };
    if (mConfirmDelete)
    {
        show(Str(Text("ThreeSlot", "Confirm")), 64.0f, 200.0f);
        show(Str(mPrompts[kAcceptPrompt]), 80.0f, 208.0f);
        show(Str(mPrompts[kCancelPrompt]), 80.0f, 216.0f);
    }
    else if (mSummaries[mSelected].HasData != 0)
    {
        show(Str(mPrompts[kSelectPrompt]), 64.0f, 200.0f);
        show(Str(mPrompts[kDeletePrompt]), 64.0f, 208.0f);
    }
    else
    {
        show(Str(mPrompts[kNewGamePrompt]), 64.0f, 200.0f);
        show(Str(mPrompts[kNewSpeedrunPrompt]), 64.0f, 208.0f);
    }
}

// Settles the run and starts the way out; the loading itself waits for End, when the screen is
// dark. From here mChosen stops input and prompts and leaves just the chosen card drawn.
void ThreeSlotScreen::Choose(float t, bool speedrun)
{
    if (VConfigVar* wedge = GameBool("SpeedrunWedge"))
    {
        // Written for normal runs too, so an earlier speedrun's setting doesn't linger. End reads
        // it back to decide whether a finished run starts over.
        wedge->SetBool(speedrun);
    }
    if (HolmakGame* game = Game())
    {
        game->SaveConfig();
    }
    PlayOnly(mMarker, "AttackHighWindup");
    HolmakGame* synthGame = Game();
    VSound* sound = synthGame != nullptr ? synthGame->GetMultiSynth() : nullptr;
    // The cue needs a multi-synth voice; with no game, sound or voice of that type the choice goes
    // on silently.
    if (auto* voice = sound != nullptr ? dynamic_cast<VMultiSynthVoice*>(sound->GetStreamVoice()) : nullptr)
    {
        static const HashedString cue = Id("ThreeSlotAudio");
        voice->PlayTune(VSynthTune(kChooseCue), cue, 2);
    }
    mChosen = true;
    mFadeOutStart = t + kFadeOutDelay;
    mFadeOutEnd = mFadeOutStart + kFadeOutLength;
    // Ends the screen just as the fade reaches full dark.
    duration = mFadeOutEnd;
    for (int32_t i = 0; i < kSlots; ++i)
    {
        if (i != mSelected)
        {
            DestroyCard(i);
        }
    }
}

void ThreeSlotScreen::DeleteCard(int32_t card)
{
    if (card < 0 || card >= kSlots)
    {
        return;
    }
    // Clearing the summary makes the card draw as empty and offer a new game at once, without
    // reading the slot again.
    mSummaries[card] = SaveSlotSummary();
    DeleteSlotSaves(SlotOfCard(card));
}

void ThreeSlotScreen::MoveMarker()
{
    Place(mMarker, kCardLeft - 24.0f, CardTop(mSelected));
}

void ThreeSlotScreen::DestroyCard(int32_t card)
{
    if (mCards[card] != nullptr)
    {
        DestroyEntity(mCards[card]);
        // The null marks the card as gone, so End can go over all the cards after Choose has
        // already destroyed the others.
        mCards[card] = nullptr;
    }
}

void ThreeSlotScreen::DrawCards()
{
    for (int32_t i = 0; i < kSlots; ++i)
    {
        if (!mChosen || i == mSelected)
        {
            DrawCard(i, kCardLeft + kTextInset, CardTop(i) + kTextInset);
        }
    }
}

void ThreeSlotScreen::DrawCard(int32_t card, float x, float y)
{
    HolmakGame* game = Game();
    VFont* font = game != nullptr ? game->GetHudFont() : nullptr;
    if (font == nullptr)
    {
        return;
    }
    char key[16];
    std::snprintf(key, sizeof key, "Slot%d", card + 1);
    const SaveSlotSummary& s = mSummaries[card];
    const std::string slotName = Str(Text("ThreeSlot", key));
    if (s.HasData == 0)
    {
        Queue(*font, slotName, x + 8.0f, y, kLight);
        const std::string none = Str(Text("ThreeSlot", "NoData"));
        float width = 0.0f;
        float height = 0.0f;
        font->MeasureText(none.c_str(), static_cast<int32_t>(none.size()), -1, width, height);
        // Aligned to the right by its measured width, so the text ends at x = 232, as the play
        // time does on a saved card.
        Queue(*font, none, 256.0f - width - 24.0f, y, kLight);
        return;
    }
    uint32_t colour = kCard;
    if (mConfirmDelete && card == mSelected)
    {
        static const uint32_t flash[4] = {0xA8E0FCFFu, 0x44A0FCFFu, 0x105CE4FFu, 0x44A0FCFFu};
        // Eight steps a second through four colours, so a cycle takes half a second. At a clock of
        // 1.3 the step is floor(10.4) = 10, and 10 % 4 picks entry 2. The floor of 0 keeps the
        // index from going negative.
        const int64_t step = static_cast<int64_t>(std::floor(std::max(mClock, 0.0f) * 8.0f));
        colour = flash[step % 4];
    }
    // Two health points a heart, eight hearts a row, further rows upward.
    const int32_t points = static_cast<int32_t>(std::clamp(s.MaxHealth, 0.0f, 64.0f));
    // The clamp above limits this to 32 hearts in four rows. An odd maximum still gets a heart for
    // its last point: 7 draws four.
    for (int32_t j = 0; j < points; j += 2)
    {
        const int32_t heart = j / 2;
        // Heart j is full above j + 1 points and half above j. With a health of 5, the hearts at j
        // = 0 and 2 are full, the one at 4 is half and the one at 6 is empty.
        const char* image = s.Health > static_cast<float>(j + 1) ? "<img>hud:heart_full<img>"
                            : s.Health > static_cast<float>(j) ? "<img>hud:heart_half<img>"
                                                               : "<img>hud:heart_empty<img>";
        // For j = 18 the heart is number 9, which stands in column 1 of the second row, 8 lines
        // above the first.
        Queue(*font, Str(VString(image).ExpandImageTokens()), x + 8.0f + 8.0f * static_cast<float>(heart % 8),
              y + 24.0f - 8.0f * static_cast<float>(j / 16), colour);
    }
    // The cap, not the value, sets the width, so the count doesn't change its size as coins come
    // and go.
    const int32_t digits = s.CoinsCap <= 99 ? 2 : s.CoinsCap <= 999 ? 3 : 4;
    struct Counter
    {
        const char* icon;
        int32_t value;
        int32_t cap;
        int32_t width;
        float iconX, countX, rowY;
    };
    // The coin icon moves left as its count widens, so the digits always end at x + 120. Two
    // digits put the icon at x + 96 and four put it at x + 80, both clear of the key icon at x +
    // 128.
    const Counter counters[] = {
        {"<img>hud:coin<img>", s.Coins, s.CoinsCap, digits, x + 16.0f + static_cast<float>(12 - digits) * 8.0f,
         x + 16.0f + static_cast<float>(13 - digits) * 8.0f, y + 16.0f},
        {"<img>hud:key<img>", s.Keys, s.KeysCap, 2, x + 128.0f, x + 136.0f, y + 16.0f},
        {"<img>hud:ammo<img>", s.Ammo, s.AmmoCap, 2, x + 96.0f, x + 104.0f, y + 24.0f},
        {"<img>hud:bomb<img>", s.Bombs, s.BombsCap, 2, x + 128.0f, x + 136.0f, y + 24.0f},
    };
    for (const Counter& c : counters)
    {
        Queue(*font, Str(VString(c.icon).ExpandImageTokens()), c.iconX, c.rowY, kWhite);
        char count[24];
        // Pads with zeros to the given width, so 7 keys show as "07"; a larger number widens the
        // text instead of losing digits.
        std::snprintf(count, sizeof count, "%0*d", c.width, c.value);
        Queue(*font, count, c.countX, c.rowY, CounterColour(c.value, c.cap));
    }
    const std::string secondary = "<img>" + SecondaryImageName(s.SecondaryDefinition) + "<img>";
    Queue(*font, Str(VString(secondary.c_str()).ExpandImageTokens()), x + 160.0f, y + 16.0f, kLight);
    char lives[48];
    std::snprintf(lives, sizeof lives, "<img>hud:lives<img>%02d", s.Lives);
    Queue(*font, Str(VString(lives).ExpandImageTokens()), x + 144.0f, y + 8.0f, colour);

    std::string title = slotName;
    const VConfigVar* dev = GameBool("DevMode");
    // The game-over note shows only in developer mode, while the speedrun mark below shows to
    // everyone.
    if (dev != nullptr && dev->value.b && s.FromGameOver != 0)
    {
        title += " " + Str(Text("ThreeSlot", "FromGameOver"));
    }
    if (s.SpeedrunEnabled != 0)
    {
        title += " " + Str(Text("ThreeSlot", "IsSpeedrun").ExpandImageTokens());
    }
    Queue(*font, title, x + 8.0f, y, colour);
    VLocMgr* loc = VLocMgr::GetInstance();
    const std::string level =
        loc != nullptr ? Str(loc->GetString(s.CampaignStrings, s.NextMap, Id("ShortName"))) : std::string();
    Queue(*font, level, x + 8.0f, y + 8.0f, colour);
    if (s.NewGamePlusLevel > 0)
    {
        char plus[16];
        std::snprintf(plus, sizeof plus, "+%d", s.NewGamePlusLevel);
        // Counts 8 units a character and leaves one column free: a five-letter name from x + 8
        // ends at x + 48, and the plus level starts at x + 56.
        Queue(*font, plus, x + 16.0f + 8.0f * static_cast<float>(level.size()), y + 8.0f, colour);
    }
    const std::string time = PlayTimeText(s.PlayTime);
    float width = 0.0f;
    float height = 0.0f;
    font->MeasureText(time.c_str(), static_cast<int32_t>(time.size()), -1, width, height);
    Queue(*font, time, 256.0f - width - 24.0f, y, colour);
}

// Joins the three filled formats in the order hours, minutes, seconds, and shows parts that are
// zero too. A format without "%d" is added as it is and its number is dropped.
std::string ThreeSlotScreen::PlayTimeText(float seconds)
{
    int32_t h = 0;
    int32_t m = 0;
    int32_t sec = 0;
    SplitPlayTime(seconds, h, m, sec);
    VLocMgr* loc = VLocMgr::GetInstance();
    std::string out;
    const std::pair<const char*, int32_t> parts[] = {{"Hours", h}, {"Minutes", m}, {"Seconds", sec}};
    for (const auto& [key, value] : parts)
    {
        // The format is data: only its "%d" is filled, never read as a format.
        const std::string format =
            loc != nullptr ? Str(loc->GetString(Id("General"), Id("DialogHints"), Id(key))) : std::string("%d");
        const std::size_t at = format.find("%d");
        out += at == std::string::npos ? format
                                       : format.substr(0, at) + std::to_string(value) + format.substr(at + 2);
    }
    return out;
}

// Sends the world to the default campaign's start and gets the player ready for the title card.
// End calls it for a slot without checkpoints and for a speedrun that starts over. Without a game
// or a world component it does nothing.
void ThreeSlotScreen::StartNewGame()
{
    HolmakGame* game = Game();
    HolmakWorld* world = HolmakWorld::Get();
    WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
    if (game == nullptr || location == nullptr)
    {
        return;
    }
    game->SetDefaultDataFiles();
    const VString& campaign = game->GetDefaultCampaign();
    VString map;
    int32_t x = 0;
    int32_t y = 0;
    location->NextLoc.Campaign = campaign.ToHashedId();
    // If the campaign gives no start, the map and room already in NextLoc stay as they were.
    if (world->GetCampaignStart(campaign, map, x, y))
    {
        location->NextLoc.Map = map.ToHashedId();
        location->NextLoc.RoomX = x;
        location->NextLoc.RoomY = y;
    }
    // The move comes before the player is placed, because the entry points are read after it.
    location->GoToNextLocation(RoomLoadFlags{true, false});
    VEntity* player = game->GetPlayerEntity();
    if (player == nullptr)
    {
        return;
    }
    world->PlaceAtEntry(*player, game->GetEntryPoints(), HashedString());
    // The level's title card turns the music on again.
    if (BGMusicComponent* music = player->GetComponent<BGMusicComponent>())
    {
        music->bMusicEnabled = false;
    }
    if (VRenderableComponent* renderable = player->GetComponent<VRenderableComponent>())
    {
        renderable->SetVisible(false);
    }
    if (VScriptComponent* script = player->GetComponent<VScriptComponent>())
    {
        VScriptComponent::CallFunction(script, VString("OnNewGameStart"), player->GetHandle(), Handle());
    }
}

// Clears the screen's entities on all ways out, then either leaves or starts the chosen slot. Only
// a choice that wasn't interrupted, with a game and a save manager, gets to the loading.
void ThreeSlotScreen::End(bool interrupted)
{
    for (int32_t i = 0; i < kSlots; ++i)
    {
        DestroyCard(i);
    }
    if (mMarker != nullptr)
    {
        DestroyEntity(mMarker);
        mMarker = nullptr;
    }
    VTimedSequence::End(interrupted);
    HolmakGame* game = Game();
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (!mChosen || interrupted || game == nullptr || saves == nullptr)
    {
        // The palette is global, so it must be shown again here, or what follows would stay dark.
        SetFade(0.0f);
        if (mGoingBack && !interrupted && mBackRoad != nullptr)
        {
            mBackRoad();
        }
        return;
    }
    const HashedString slot = SlotOfCard(mSelected);
    const SaveSlotSummary& chosen = mSummaries[mSelected];
    game->SetCurrentSaveSlot(slot);
    // Stays dark while the slot loads and the player is placed.
    SetFade(1.0f);
    game->SetDefaultDataFiles();
    HashedString gameOver;
    HashedString death;
    // Only the result is used: it tells a slot to load from one that starts a new game.
    bool found = game->FindCheckpointSaves(slot, gameOver, death);
    const HashedString save = HashedString::FromText(HolmakGame::kDefaultSaveName);
    if (found)
    {
        saves->Load(slot, save);
        game->ReseedSession(false);
        if (chosen.NewGamePlusLevel > 0)
        {
            game->UnlockAchievement(Id("ACH_NEWGAMEPLUS"));
        }
    }
    else
    {
        StartNewGame();
    }
    const VConfigVar* wedge = GameBool("SpeedrunWedge");
    // Runs after the load on purpose, since the records to keep are those just loaded. Clearing
    // found also makes the title card below treat the run as a new game.
    if (wedge != nullptr && wedge->value.b && found && chosen.FromGameOver != 0)
    {
        // A finished or lost speedrun starts again keeping only its records.
        found = false;
        VArray<uint32_t> keep;
        keep.Add(kPlayerRecordGuid);
        // First drops all but the player's record, then trims that record to its "Splits" child,
        // so the split times survive the restart.
        saves->RetainRecords(keep, HashedString::None());
        VArray<uint32_t> children;
        children.Add(Id("Splits").GetId());
        saves->RetainRecordChildren(kPlayerRecordGuid, children, HashedString::None());
        // The old checkpoints have to go before the save is written, or the slot would still offer
        // the finished run.
        saves->ClearPackage(Id("checkpoint_gameover"));
        saves->ClearPackage(Id("checkpoint_death"));
        // The stamps are applied before the save so that they are part of what is written.
        HolmakGame::ApplySaveStamps();
        if (!saves->AddSave(slot, save).IsNone())
        {
            saves->Save(slot, save);
        }
        StartNewGame();
    }
    // A hook, if set, takes the place of the title card sequence; both get the same values, so
    // keep the two calls alike.
    if (HolmakGameHooks::Get().startLevelTitleCard != nullptr)
    {
        HolmakGameHooks::Get().startLevelTitleCard(!found, -1.0f, found);
    }
    else if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Add(new LevelTitleCardSequence(!found, -1.0f, found, VMap<uint32_t, SaveRecord>()), HashedString(),
                       -1);
    }
}
