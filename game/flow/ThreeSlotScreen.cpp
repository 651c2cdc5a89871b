// ThreeSlotScreen: cards, input, the fade, choosing, deleting and the start.
#include "game/flow/ThreeSlotScreen.h"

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
#include "game/world/HolmakWorld.h"
#include "game/world/SlotSaves.h"
#include "game/world/WorldComponent.h"
#include "input/VInputActionMgr.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VFont.h"
#include "renderer/VNesPalette.h"
#include "renderer/VTextEntry.h"
#include "shell/VLocMgr.h"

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

constexpr uint32_t kLight = 0xF8F8F8FFu;

HolmakGame* Game()
{
    return HolmakGame::GetExisting();
}

VConfigVar* GameBool(const char* key)
{
    VConfigVarMgr* vars = VConfigVarMgr::GetInstance();
    VConfigVar* var = vars != nullptr ? vars->GetVar(HashedString::None(), Id(key)) : nullptr;
    return var != nullptr && var->type == VConfigVarType::Bool ? var : nullptr;
}

void SetFade(float level)
{
    if (VNesPalette* palette = VNesPalette::GetExisting())
    {
        palette->SetFadeLevel(level);
    }
}

void Place(VEntity* entity, float x, float y)
{
    VSpatialComponent* spatial = entity != nullptr ? entity->GetComponent<VSpatialComponent>() : nullptr;
    if (spatial != nullptr)
    {
        spatial->Current.position = VVec3(x, y, 0.0f);
        spatial->ResetHistory();
    }
}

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

std::string Str(const VString& text)
{
    return text.GetText() != nullptr ? text.GetText() : "";
}
} // namespace

ThreeSlotScreen::ThreeSlotScreen()
{
    duration = -1.0f;
}

ThreeSlotScreen::~ThreeSlotScreen() = default;

HashedString ThreeSlotScreen::SlotOfCard(int32_t card)
{
    static const HashedString slots[kSlots] = {Id("slot1"), Id("slot2"), Id("slot3")};
    return card >= 0 && card < kSlots ? slots[card] : HashedString::None();
}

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
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "hud:" + name;
}

void ThreeSlotScreen::Begin()
{
    VTimedSequence::Begin();
    elapsed = 0.0f;
    mSelected = 0;
    mChosen = false;
    mConfirmDelete = false;
    mFadeOutStart = mFadeOutEnd = -1.0f;
    for (int32_t i = 0; i < kSlots; ++i)
    {
        mCards[i] = SpawnEntity<VEntity>(Id("ThreeSlot.vdd"));
        Place(mCards[i], 48.0f, 16.0f + 56.0f * static_cast<float>(i));
    }
    mMarker = SpawnEntity<VEntity>(Id("ThreeSlotMarker.vdd"));
    MoveMarker();
    PlayOnly(mMarker, "Walk");
    SetFade(1.0f);
    HolmakGame* game = Game();
    for (int32_t i = 0; i < kSlots; ++i)
    {
        mSummaries[i] = game != nullptr ? BuildSaveSlotSummary(*game, SlotOfCard(i)) : SaveSlotSummary();
    }
}

bool ThreeSlotScreen::Update(float time, float delta)
{
    const bool running = VTimedSequence::Update(time, delta);
    const float t = elapsed;
    DrawCards();
    SetFade(FadeLevelAt(t));
    HolmakGame* game = Game();
    if (t > kFadeInEnd && !mChosen && (game == nullptr || !game->IsMenuOpen()))
    {
        HandleInput(t);
    }
    return running;
}

void ThreeSlotScreen::HandleInput(float t)
{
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
        Choose(t, mSummaries[mSelected].SpeedrunEnabled != 0);
    }
    else if (Pressed("Gameplay", "AltWeapon"))
    {
        mConfirmDelete = hasData;
    }
    else if (Pressed("Gameplay", "Bomb") && !hasData)
    {
        Choose(t, true);
    }
}

void ThreeSlotScreen::Choose(float t, bool speedrun)
{
    if (VConfigVar* wedge = GameBool("SpeedrunWedge"))
    {
        wedge->SetBool(speedrun);
    }
    if (HolmakGame* game = Game())
    {
        game->SaveConfig();
    }
    PlayOnly(mMarker, "AttackHighWindup");
    mChosen = true;
    mFadeOutStart = t + kFadeOutDelay;
    mFadeOutEnd = mFadeOutStart + kFadeOutLength;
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
    mSummaries[card] = SaveSlotSummary();
    DeleteSlotSaves(SlotOfCard(card));
}

void ThreeSlotScreen::MoveMarker()
{
    Place(mMarker, 24.0f, 16.0f + 56.0f * static_cast<float>(mSelected));
}

void ThreeSlotScreen::DestroyCard(int32_t card)
{
    if (mCards[card] != nullptr)
    {
        DestroyEntity(mCards[card]);
        mCards[card] = nullptr;
    }
}

void ThreeSlotScreen::DrawCards()
{
    static const float rows[kSlots] = {32.0f, 88.0f, 144.0f};
    for (int32_t i = 0; i < kSlots; ++i)
    {
        if (!mChosen || i == mSelected)
        {
            DrawCard(i, 56.0f, rows[i]);
        }
    }
}

void ThreeSlotScreen::DrawCard(int32_t card, float x, float y)
{
    HolmakGame* game = Game();
    VFont* font = game != nullptr ? game->GetMenuFont() : nullptr;
    if (font == nullptr)
    {
        return;
    }
    char key[16];
    std::snprintf(key, sizeof key, "Slot%d", card + 1);
    const SaveSlotSummary& s = mSummaries[card];
    Queue(*font, Str(Text("ThreeSlot", key)), x + 8.0f, y, kLight);
    if (s.HasData == 0)
    {
        Queue(*font, Str(Text("ThreeSlot", "NoData")), 160.0f, y, kLight);
        return;
    }
    int32_t h = 0;
    int32_t m = 0;
    int32_t sec = 0;
    SplitPlayTime(s.PlayTime, h, m, sec);
    char time[48];
    std::snprintf(time, sizeof time, "%d:%02d:%02d", h, m, sec);
    Queue(*font, time, 168.0f, y, kLight);
    char lives[16];
    std::snprintf(lives, sizeof lives, "x%02d", s.Lives);
    Queue(*font, lives, x + 144.0f, y + 8.0f, kLight);
}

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
    if (world->GetCampaignStart(campaign, map, x, y))
    {
        location->NextLoc.Map = map.ToHashedId();
        location->NextLoc.RoomX = x;
        location->NextLoc.RoomY = y;
    }
    location->GoToNextLocation(RoomLoadFlags{true, false});
    VEntity* player = game->GetPlayerEntity();
    if (player == nullptr)
    {
        return;
    }
    for (const Handle entry : game->GetEntryPoints())
    {
        if (auto* at = dynamic_cast<VEntity*>(entry.Resolve()))
        {
            world->PlaceAtEntry(*player, *at);
            break;
        }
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
        SetFade(0.0f);
        return;
    }
    const HashedString slot = SlotOfCard(mSelected);
    const SaveSlotSummary& chosen = mSummaries[mSelected];
    game->SetCurrentSaveSlot(slot);
    SetFade(1.0f);
    game->SetDefaultDataFiles();
    HashedString gameOver;
    HashedString death;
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
    if (wedge != nullptr && wedge->value.b && found && chosen.FromGameOver != 0)
    {
        // A finished or lost speedrun starts again keeping only its records.
        found = false;
        VArray<uint32_t> keep;
        keep.Add(kPlayerRecordGuid);
        saves->RetainRecords(keep, HashedString::None());
        VArray<uint32_t> children;
        children.Add(Id("Splits").GetId());
        saves->RetainRecordChildren(kPlayerRecordGuid, children, HashedString::None());
        saves->ClearPackage(Id("checkpoint_gameover"));
        saves->ClearPackage(Id("checkpoint_death"));
        HolmakGame::ApplySaveStamps();
        if (!saves->AddSave(slot, save).IsNone())
        {
            saves->Save(slot, save);
        }
        StartNewGame();
    }
    if (HolmakGameHooks::Get().startLevelTitleCard != nullptr)
    {
        HolmakGameHooks::Get().startLevelTitleCard(!found, -1.0f, found);
    }
}
