// The level scenes' shared steps.
#include "game/flow/SceneStaging.h"

#include "entities/EntityState.h"
#include "entities/ObjectCast.h"
#include "entities/VRenderableComponent.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/flow/AttractModeSequence.h"
#include "input/VInputRecorder.h"
#include "renderer/VFont.h"
#include "renderer/VNesPalette.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <cmath>
#include <cstring>
#include <string>

namespace scenestaging
{
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void SetFade(float level)
{
    if (VNesPalette* palette = VNesPalette::GetInstance())
    {
        palette->SetFadeLevel(level);
    }
}

HolmakGame* Game()
{
    return HolmakGame::GetExisting();
}

VEntity* PlayerEntity()
{
    const HolmakGame* game = Game();
    return game != nullptr ? game->GetPlayerEntity() : nullptr;
}

void SetStaging(VEntity& player, bool on)
{
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    if (hooks.setHudSuppressed != nullptr)
    {
        hooks.setHudSuppressed(player, HashedString::FromText("StagingSuppression"), on);
    }
}

void ShowPlayer(bool visible)
{
    if (VRenderableComponent* renderable = ObjectCast<VRenderableComponent>(PlayerEntity()))
    {
        renderable->SetVisible(visible);
    }
}

VFont* PixelFont()
{
    const HolmakGame* game = Game();
    return game != nullptr ? game->GetHudFont() : nullptr;
}

bool CanContinue()
{
    // Shutdown is tested first, so the game and its player are not looked up once the program is
    // exiting.
    return !VCoreApp::IsExiting() && PlayerEntity() != nullptr;
}

VString GameText(const char* section, const char* key)
{
    const VLocMgr* loc = VLocMgr::GetInstance();
    if (loc == nullptr)
    {
        // DrawCentred and DrawTyped draw nothing for an empty text, so callers can pass this
        // result straight on.
        return VString();
    }
    return loc->GetString(HashedString::FromText("HolmakGame"), HashedString::FromText(section),
                          HashedString::FromText(key));
}

void DrawCentred(const VString& text, float y)
{
    // (248, 248, 248, 255).
    constexpr uint32_t kCardColour = 0xFFF8F8F8u;
    VFont* font = PixelFont();
    const char* bytes = text.GetText();
    if (font == nullptr || bytes == nullptr || *bytes == '\0')
    {
        return;
    }
    float width = 0.0f;
    float height = 0.0f;
    font->MeasureText(bytes, -1, -1, width, height);
    // Cut to a whole pixel: a width of 101 gives 77.5 and so x = 77. A line wider than 256 gets a
    // negative x and runs off both sides.
    const float x = std::trunc((256.0f - width) * 0.5f);
    font->QueueTextShadowed(bytes, static_cast<int32_t>(std::strlen(bytes)), x, y, 1.0f, 1.0f, kCardColour,
                            kCardColour, false, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}

void DrawTyped(const VString& text, int32_t shown, float fade)
{
    constexpr uint32_t kTextColour = 0xFFF8F8F8u;
    VFont* font = PixelFont();
    const char* bytes = text.GetText();
    // The product is truncated: a fade of 0.79 gives 3.95, so 3, and draws; 0.8 gives 4 and does
    // not.
    if (font == nullptr || bytes == nullptr || static_cast<int32_t>(fade * 5.0f) >= 4)
    {
        return;
    }
    // The byte where the shown characters end.
    int32_t count = 0;
    int32_t end = 0;
    for (; bytes[end] != '\0'; ++end)
    {
        // UTF-8 continuation bytes (binary 10xxxxxx) are skipped, and count rises only at a byte
        // that begins a character. The loop stops at the first byte of the character after the
        // last one shown, so a sequence is not cut in half. With "aéb" (4 bytes) and shown = 2 it
        // stops at b, with end = 3. If shown exceeds the text, end reaches the terminator. shown
        // must not be negative: no count would match and the whole text would appear.
        // StoryScenes::CharactersShown keeps to that range.
        if ((static_cast<unsigned char>(bytes[end]) & 0xC0u) != 0x80u && count++ == shown)
        {
            break;
        }
    }
    // With nothing typed yet end is 0, and the font is not called.
    if (end > 0)
    {
        font->QueueTextShadowed(bytes, end, 16.0f, 152.0f, 1.0f, 1.0f, kTextColour, kTextColour, false, 224.0f,
                                80.0f, 0.0f, 2.0f, 0.0f, 0.0f);
    }
}

bool AttractModeRuns()
{
    return HolmakGame::AttractModeRuns();
}

bool EndDemonstration()
{
    if (!AttractModeRuns())
    {
        return false;
    }
    // Without a recorder there is nothing to stop, but the answer is still true, since it tells
    // the caller about the attract mode and not about the playback.
    if (VInputRecorder* recorder = VInputRecorder::GetExisting())
    {
        recorder->Stop();
    }
    return true;
}

void WriteCheckpoint(const char* status)
{
    const HolmakGame* game = Game();
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (game == nullptr || saves == nullptr)
    {
        return;
    }
    // This test has to come before the state saves below, so that a demonstration changes neither
    // the saved entity states nor the checkpoint package.
    if (AttractModeRuns())
    {
        // The slot is the one played last: the player's, not the demonstration's.
        VLog::Log(std::string(status) + ": not saved, the attract mode plays");
        return;
    }
    // The entity states and the world's own state are stored first, because the package copy and
    // the slot's save that follow are meant to hold this moment.
    SaveAllEntityStates();
    SaveEntityState(game->GetWorldEntity());
    saves->CopyPackage(HashedString(), HashedString::FromText("checkpoint_death"));
    const HashedString slot = game->GetCurrentSaveSlot();
    const HashedString save = saves->AddSave(slot, HashedString::FromText("defaultsave"));
    // A default HashedString from AddSave means there is no save to write. The checkpoint copy
    // made above stays in place, and the status line is logged in either case.
    if (save != HashedString())
    {
        saves->Save(slot, save);
    }
    VLog::Log(status);
}
} // namespace scenestaging
