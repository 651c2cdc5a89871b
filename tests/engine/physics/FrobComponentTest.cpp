// Frobbing: finding the target by sweep and overlap, the frobbable rules,
// frobbing and its event, the prompt's place and the "frob" word.
#include "ComponentsTestSupport.h"

#include "entities/EZNodeAccessors.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "physics/VFrobComponent.h"
#include "physics/VSpatialComponent.h"
#include "renderer/GlyphFile.h"
#include "renderer/VFont.h"
#include "renderer/VRenderer.h"

#include <cstring>
#include <memory>

using namespace componenttest;

namespace
{
// Checks a frob component on an actor against one or two frobbable entities: which target it
// finds, what a frob sets off and where the prompt is queued. The fixture spawns an actor and a
// thing 16 units apart along x, inside a probe of 20, and the tests then change facing, place,
// flags or callbacks and ask again. The callbacks and hooks capture nothing, so they record
// through this pointer or through function statics. The pointer is set at the end of SetUp and
// cleared in TearDown, so it must not be used outside a running test.
std::vector<std::string>* gCalls = nullptr;

class FrobComponentTest : public ComponentFixture
{
protected:
    // Both entities start on y 0, so in the tests that leave y alone x and the facing decide what
    // is found.
    void SetUp() override
    {
        ComponentFixture::SetUp();
        // Up is minus y, so y grows downwards in the places and prompt positions below.
        gWorldUp = VVec3(0, -1, 0);
        actor = SpawnDef("frob_actor");
        thing = SpawnDef("frob_thing");
        // These must be fatal, since the next lines go through both pointers. A fatal failure in
        // SetUp also keeps gtest from running the test body, so the tests can use actor and thing
        // unchecked.
        ASSERT_NE(actor, nullptr);
        ASSERT_NE(thing, nullptr);
        frob = actor->GetComponent<VFrobComponent>();
        frob->ProbeDistance = 20.0f;
        // The default name finds no target, as the sweep test shows, so a name has to be set here
        // before FindTarget can answer with anything.
        frob->PrimitiveName = Id("FrobSweep");
        frob->FilterMask = 0xFFFFFFFFu;
        Place(actor, 0, 0);
        Place(thing, 16, 0);
        gCalls = &calls;
    }
    void TearDown() override
    {
        // The vector belongs to the fixture and dies with it, so the global must not keep its
        // address.
        gCalls = nullptr;
        // The hooks are shared by all frob components and outlive a test. Putting back default
        // ones keeps a fixed text size or a recording queue from reaching the next test.
        VFrobComponent::GetPromptHooks() = VFrobComponent::PromptHooks();
        ComponentFixture::TearDown();
    }

    // Moves an entity on the z 0 plane. The position is written before the history is reset, so
    // the reset sees the new place.
    static void Place(VEntity* e, float x, float y)
    {
        VSpatialComponent* s = e->GetComponent<VSpatialComponent>();
        s->Current.position = VVec3(x, y, 0);
        s->ResetHistory();
    }

    VEntity* actor = nullptr;
    VEntity* thing = nullptr;
    VFrobComponent* frob = nullptr;
    std::vector<std::string> calls;
};

TEST_F(FrobComponentTest, TheSweepFindsWhatIsAheadOnly)
{
    // Without a facing component, nothing.
    EXPECT_TRUE(frob->FindTarget().IsNull());
    // Facing 2 looks along plus x, where the thing stands at 16; facing 1 looks the other way and
    // misses it.
    SetFacing(actor, 2);
    EXPECT_EQ(frob->FindTarget(), thing->GetHandle());
    SetFacing(actor, 1);
    EXPECT_TRUE(frob->FindTarget().IsNull());
    // Beyond the probe.
    SetFacing(actor, 2);
    // At 40 the thing is still straight ahead but past the probe distance of 20, so distance alone
    // hides it.
    Place(thing, 40, 0);
    EXPECT_TRUE(frob->FindTarget().IsNull());
    // With the default primitive name, nothing.
    Place(thing, 16, 0);
    // The thing is back in reach and the facing is unchanged, so the missing name is the one
    // reason left for finding nothing.
    frob->PrimitiveName = HashedString();
    EXPECT_TRUE(frob->FindTarget().IsNull());
}

TEST_F(FrobComponentTest, FacingUpOrDownFindsOnlyWhatItOverlaps)
{
    // With these facings there is no sideways sweep: at 16 the thing is missed although the probe
    // is 20 long, and at 5 it is found because the two bodies overlap.
    for (int32_t facing : {3, 4, 0})
    {
        SetFacing(actor, facing);
        Place(thing, 16, 0);
        EXPECT_TRUE(frob->FindTarget().IsNull()) << facing;
        Place(thing, 5, 0);
        EXPECT_EQ(frob->FindTarget(), thing->GetHandle()) << facing;
    }
}

TEST_F(FrobComponentTest, AnUnfrobbableThingIsNeverFoundAndSavesItsFlag)
{
    VEntity* locked = SpawnDef("frob_locked");
    ASSERT_NE(locked, nullptr);
    VFrobComponent* lockedFrob = locked->GetComponent<VFrobComponent>();
    EXPECT_FALSE(lockedFrob->bFrobbable);
    EXPECT_FLOAT_EQ(lockedFrob->Offset, -6.0f);
    // The frobbable thing is moved far off, so that a target found from here on can only be the
    // locked one.
    Place(thing, 200, 0);
    Place(locked, 16, 0);
    SetFacing(actor, 2);
    EXPECT_TRUE(frob->FindTarget().IsNull());

    EZNode saved;
    VArray<VString> strings;
    lockedFrob->Save(saved, strings);
    // Starts as true, so the false checked below must have been read from the saved node.
    bool value = true;
    EXPECT_TRUE(EZNodeReadBool(saved, Id("bFrobbable"), value));
    EXPECT_FALSE(value);
    // A component whose flag was left at its default writes no child element; only the changed
    // flag is saved.
    EZNode none;
    thing->GetComponent<VFrobComponent>()->Save(none, strings);
    EXPECT_TRUE(none.FindChild(0, Id("EZNode")).IsNull());

    // Callbacks, once set, answer instead of the flag.
    lockedFrob->FrobbableCallbacks.Add([](VEntity*, Handle, int32_t, int32_t, int32_t) { return true; });
    EXPECT_EQ(frob->FindTarget(), locked->GetHandle());
    // The actor's own rule.
    frob->CanFrobCallbacks.Add([](VEntity*, Handle, int32_t, int32_t, int32_t) { return false; });
    EXPECT_TRUE(frob->FindTarget().IsNull());
}

TEST_F(FrobComponentTest, FrobRunsTheCallbacksBeforeTheEventAndAnswersWhetherTheTargetLives)
{
    VFrobComponent* thingFrob = thing->GetComponent<VFrobComponent>();
    thingFrob->FrobbedCallbacks.Add(
        [](VEntity*, Handle, int32_t, int32_t, int32_t)
        {
            // Records how many events had been noted when the callback ran. A "0" here with a
            // count of 1 after Frob proves the order: callback first, event second.
            gCalls->push_back(std::to_string(CountNotes("frobbed")));
            return true;
        });
    frob->Target = thing->GetHandle();
    EXPECT_TRUE(frob->Frob());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "0") << "the callback ran before the event's messages";
    ASSERT_EQ(CountNotes("frobbed"), 1);
    // The event names the frobbed component as its context and the actor, not the actor's
    // component, as the other party.
    EXPECT_EQ(Notes()[0].context, thingFrob->GetHandle());
    EXPECT_EQ(Notes()[0].other, actor->GetHandle());

    // Target still holds the handle of the destroyed thing. Frob has to notice that it no longer
    // resolves, answer false and run neither callback nor event.
    DestroyEntity(thing);
    EXPECT_FALSE(frob->Frob());
    EXPECT_EQ(CountNotes("frobbed"), 1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(FrobComponentTest, ThePromptSitsAboveTheThingAt118By116)
{
    // Static so that the lambda below can reach it without a capture; it therefore has to be
    // emptied by hand.
    static std::vector<std::string> queued;
    queued.clear();
    VFrobComponent::GetPromptHooks().Measure = [](const VString&, float& w, float& h)
    {
        // With a fixed size of 20 by 8 the expected place is (128.5 - 10, 88.5 - 4 + 32), which is
        // 118.5 and 116.5 before flooring.
        w = 20.0f;
        h = 8.0f;
        return true;
    };
    VFrobComponent::GetPromptHooks().QueueShadowed = [](const VString&, float x, float y)
    { queued.push_back(std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y))); };
    SetEye(actor, VVec3(16, 0, 0));
    frob->Target = thing->GetHandle();
    VFrobComponent::PromptLayout layout;
    ASSERT_TRUE(frob->LayOutPrompt(layout));
    EXPECT_FLOAT_EQ(layout.x, 118.0f);
    EXPECT_FLOAT_EQ(layout.y, 116.0f);
    EXPECT_EQ(frob->PromptText.actionSet, Id("Gameplay"));
    EXPECT_EQ(frob->PromptText.action, Id("Interact"));
    frob->UpdatePrompt();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], "118,116");

    // The thing's offset moves it; no camera, no font or no target: nothing.
    thing->GetComponent<VFrobComponent>()->Offset = 10.0f;
    ASSERT_TRUE(frob->LayOutPrompt(layout));
    EXPECT_FLOAT_EQ(layout.y, 126.0f);
    ClearEye(actor);
    EXPECT_FALSE(frob->LayOutPrompt(layout));
    // The eye is put back so that the next refusal can come only from the missing measurement.
    SetEye(actor, VVec3(16, 0, 0));
    VFrobComponent::GetPromptHooks().Measure = nullptr;
    EXPECT_FALSE(frob->LayOutPrompt(layout));
    frob->UpdatePrompt();
    EXPECT_EQ(queued.size(), 1u);
}

TEST_F(FrobComponentTest, TheFrobWordSetsTheFlagForItsTwoKeywords)
{
    VFrobComponent* thingFrob = thing->GetComponent<VFrobComponent>();
    const Handle h = thing->GetHandle();
    ExecuteScriptCommand("frob Self disable", h, Handle());
    EXPECT_FALSE(thingFrob->bFrobbable);
    // An unknown keyword is tried while the flag is off, which shows that it does not fall through
    // to enabling.
    ExecuteScriptCommand("frob Self maybe", h, Handle());
    EXPECT_FALSE(thingFrob->bFrobbable);
    ExecuteScriptCommand("frob Self enable", h, Handle());
    EXPECT_TRUE(thingFrob->bFrobbable);
}

// An 8-pixel font: every printable ASCII glyph 5 wide with one pixel after,
// the space 2 wide.
std::vector<uint8_t> PromptFontFile()
{
    std::vector<uint8_t> out = {'f', 'o', 'n', 't'};
    const auto put32 = [&out](uint32_t v)
    {
        // Lowest byte first, whatever the byte order of the machine running the test.
        for (int k = 0; k < 4; ++k)
        {
            out.push_back(static_cast<uint8_t>(v >> (8 * k)));
        }
    };
    const auto putFloat = [&put32](float f)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        put32(bits);
    };
    put32(1);
    // The glyph count, 95, has to match the number of records the loop below writes.
    put32(127 - 32);
    put32(8);
    // The value 8 just written is the first 4 bytes of the metrics block, so only the rest of the
    // block is filled with zeros.
    out.resize(out.size() + kGlyphMetricsBytes - 4, 0);
    for (uint16_t c = 32; c < 127; ++c)
    {
        // The character code takes two bytes; codes stop at 126, so the high byte is 0.
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(0);
        put32(c == ' ' ? 2 : 5);
        putFloat(0.0f);
        putFloat(0.0f);
        putFloat(0.1f);
        putFloat(0.1f);
        put32(0);
        put32(c == ' ' ? 0 : 1);
    }
    return out;
}

// A game that answers the same binding text for each prompt and hands out whatever font the test
// has put in it, null at first.
class FontGame : public TestGame
{
public:
    VFont* GetGameFont() const override { return font; }
    VString GetBindingText(VLocStringRef&, bool& changed) override
    {
        changed = false;
        return VString("Talk");
    }
    VFont* font = nullptr;
};

TEST_F(FrobComponentTest, ThePromptIsQueuedShadowedWithTheGamesFont)
{
    // The present instance is destroyed before the new game is stored as the one that prompt code
    // will ask for font and text.
    VCoreApp::DestroyInstance();
    auto* game = new FontGame();
    VCoreApp::SetStored(game);
    auto font = std::make_unique<VFont>();
    const std::vector<uint8_t> file = PromptFontFile();
    std::string error;
    ASSERT_TRUE(font->LoadFromBytes(file.data(), file.size(), error)) << error;
    SetEye(actor, VVec3(16, 0, 0));
    frob->Target = thing->GetHandle();

    // Without a font nothing is queued.
    frob->UpdatePrompt();
    EXPECT_EQ(font->GetEntries().count, 0u);

    game->font = font.get();
    VFrobComponent::PromptLayout layout;
    ASSERT_TRUE(frob->LayOutPrompt(layout));
    // Four glyphs of 5 pixels with 1 after each give the width of 24 used below.
    EXPECT_STREQ(layout.text.GetText(), "Talk");
    // "Talk" is 24 wide and 8 high: (128.5 - 12, 88.5 - 4 + 32), floored.
    EXPECT_FLOAT_EQ(layout.x, 116.0f);
    EXPECT_FLOAT_EQ(layout.y, 116.0f);
    frob->UpdatePrompt();
    const VArray<VTextEntry>& entries = font->GetEntries();
    ASSERT_EQ(entries.count, 2u);
    // The shadow is queued first, one pixel right and down, so that the text queued after it lies
    // on top.
    const VTextEntry& shadow = entries[0];
    const VTextEntry& text = entries[1];
    EXPECT_EQ(std::string(text.text, static_cast<size_t>(text.length)), "Talk");
    EXPECT_FLOAT_EQ(text.x, 116.0f);
    EXPECT_FLOAT_EQ(text.y, 116.0f);
    EXPECT_EQ(text.topColour, 0xFFF8F8F8u);
    EXPECT_EQ(text.bottomColour, 0xFFF8F8F8u);
    EXPECT_FLOAT_EQ(text.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(text.scaleY, 1.0f);
    EXPECT_FLOAT_EQ(shadow.x, 117.0f);
    EXPECT_FLOAT_EQ(shadow.y, 117.0f);
    EXPECT_EQ(shadow.topColour, 0xFF000000u);

    // The test owns the font, so the game must let go of it before it is freed.
    game->font = nullptr;
    font.reset();
    VRenderer::DestroyInstance();
}
} // namespace
