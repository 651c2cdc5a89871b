// Handler chains, collect roles, inventories, checkpoint hints and their
// words, the audio component's release and the backdrop entities.
#include "ComponentTestNodes.h"
#include "EntityTestSupport.h"

#include "entities/EZNodeAccessors.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "entities/VCheckpointComponent.h"
#include "entities/VCollectComponent.h"
#include "entities/VDepthBackdrop.h"
#include "entities/VRenderableComponent.h"
#include "entities/VHandlerComponent.h"
#include "entities/VInventoryComponent.h"
#include "entities/LiveEntityMap.h"
#include "renderer/VDepthBackdropMaterial.h"
#include "renderer/VDepthBackdropQuad.h"
#include "renderer/VPopupBackdropMaterial.h"
#include "renderer/VShaderMgr.h"
#include "renderer/VTextureMgr.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"

#include <memory>

using namespace entitytest;

namespace
{
// The cases build entities and components by hand, feed small EZNode records to Load, and then
// read the outcome from fields, from handles, from Notes or from a game subclass. The fixture adds
// nothing to EntityTest: its SetUp registers the test commands these cases rely on, and its
// TearDown destroys whatever entities and stored game are left.
class EngineComponentsTest : public EntityTest
{
};

// Adds the component when the entity has none, so the call itself can change the entity. The first
// case uses that to give c a handler component with no handler set.
VHandlerComponent* HandlerOf(VEntity& e)
{
    return e.GetOrAddComponent<VHandlerComponent>();
}

// GetEffectiveHandler follows MyHandler from entity to entity until one names no further handler.
// With a -> b -> c the answer for a is c, whether c lacks the component or has one with nothing
// set.
TEST_F(EngineComponentsTest, TheEffectiveHandlerIsTheEndOfTheChain)
{
    VEntity a;
    VEntity b;
    VEntity c;
    // MyHandler is written directly here to lay out the exact chain; SetHandler would pick its own
    // target by skipping pass-through entities.
    HandlerOf(a)->MyHandler = b.GetHandle();
    HandlerOf(b)->MyHandler = c.GetHandle();
    EXPECT_EQ(HandlerOf(a)->GetEffectiveHandler(), c.GetHandle()) << "C has no handler component";
    // C's handler component with no handler: C answers for itself.
    HandlerOf(c);
    EXPECT_EQ(HandlerOf(a)->GetEffectiveHandler(), c.GetHandle());
    // A handler that is gone: the entity answers itself.
    VEntity lone;
    {
        // The inner scope ends this entity's life while lone still holds its handle. The stale
        // handle must count as no handler, so lone answers with its own handle and not with a dead
        // one.
        VEntity gone;
        HandlerOf(lone)->MyHandler = gone.GetHandle();
    }
    EXPECT_EQ(HandlerOf(lone)->GetEffectiveHandler(), lone.GetHandle());
}

// The skipping happens when the handler is set: a is told b, but b passes through to c, so c is
// what a stores. Once b's flag is cleared, SetHandler has to be called again for a to store b
// itself.
TEST_F(EngineComponentsTest, SetHandlerSkipsHandlersThatPassThrough)
{
    VEntity a;
    VEntity b;
    VEntity c;
    HandlerOf(b)->MyHandler = c.GetHandle();
    HandlerOf(b)->PassThrough = true;
    HandlerOf(a)->SetHandler(b.GetHandle());
    EXPECT_EQ(HandlerOf(a)->MyHandler, c.GetHandle());
    HandlerOf(b)->PassThrough = false;
    HandlerOf(a)->SetHandler(b.GetHandle());
    EXPECT_EQ(HandlerOf(a)->MyHandler, b.GetHandle());
}

TEST_F(EngineComponentsTest, ALoopedChainFromASaveEndsWithNoHandler)
{
    VEntity a;
    VEntity b;
    VEntity c;
    HandlerOf(a)->MyHandler = b.GetHandle();
    HandlerOf(b)->MyHandler = c.GetHandle();
    // The loop does not contain a, so a walk that only watches for its starting point would never
    // end. The expected answer is the starting entity.
    HandlerOf(c)->MyHandler = b.GetHandle(); // b -> c -> b
    EXPECT_EQ(HandlerOf(a)->GetEffectiveHandler(), a.GetHandle());
    HandlerOf(c)->MyHandler = a.GetHandle(); // a -> b -> c -> a
    EXPECT_EQ(HandlerOf(a)->GetEffectiveHandler(), a.GetHandle());
    // Pass-through all round: setting ends with none rather than spinning.
    HandlerOf(b)->PassThrough = true;
    HandlerOf(c)->PassThrough = true;
    // b still points at c from above, so the two pass-through entities now refer to each other and
    // SetHandler finds nobody to stop at. It must store a null handle.
    HandlerOf(c)->MyHandler = b.GetHandle();
    HandlerOf(a)->SetHandler(b.GetHandle());
    EXPECT_TRUE(HandlerOf(a)->MyHandler.IsNull());
    // A chain that comes back to the entity itself.
    HandlerOf(c)->MyHandler = a.GetHandle();
    // b and c both pass through and c leads to a, so the search ends on the entity being set. An
    // entity must not become its own handler, hence null again.
    HandlerOf(a)->SetHandler(b.GetHandle());
    EXPECT_TRUE(HandlerOf(a)->MyHandler.IsNull());
}

TEST_F(EngineComponentsTest, TheHandlerIsSavedAsAReferenceAndPassThroughIsNot)
{
    VEntity a;
    // b comes from a definition with a GUID, not from the stack, so that the saved reference can
    // be resolved to the same entity on loading.
    VEntity* guided = SpawnEntity<VEntity>(Id("streams.vdd")); // GUID 00000051
    ASSERT_NE(guided, nullptr);
    VEntity& b = *guided;
    HandlerOf(a)->MyHandler = b.GetHandle();
    HandlerOf(a)->PassThrough = true;
    EZNode node;
    VArray<VString> strings;
    HandlerOf(a)->Save(node, strings);
    // A fresh component starts without a's state, so whatever it holds after Load came from the
    // node. PassThrough was true on a when it was saved; false here shows it was not carried over.
    VHandlerComponent loaded;
    loaded.Load(node, strings, true);
    EXPECT_EQ(loaded.MyHandler, b.GetHandle());
    EXPECT_FALSE(loaded.PassThrough);
    EZNode def;
    def.SetText(Id("PassThrough"), "true");
    // With fromSave false the node is read as a definition, and there PassThrough is honoured.
    loaded.Load(def, strings, false);
    EXPECT_TRUE(loaded.PassThrough);
}

TEST_F(EngineComponentsTest, CollectRolesIgnoreCaseAndOnlyAddUp)
{
    struct Case
    {
        const char* role;
        bool collectable;
        bool collector;
    };
    // The role must match as a whole word: "collectors" begins with "collector" and still sets
    // neither flag.
    const Case cases[] = {{"Collector", false, true},
                          {"COLLECTABLE", true, false},
                          {"collectors", false, false},
                          {"", false, false}};
    for (const Case& c : cases)
    {
        // Each case needs a new component, because a load sets flags without clearing those from
        // an earlier load.
        VCollectComponent collect;
        EZNode node;
        node.SetText(Id("Role"), c.role);
        VArray<VString> strings;
        collect.Load(node, strings, false);
        EXPECT_EQ(collect.bCollectable, c.collectable) << c.role;
        EXPECT_EQ(collect.bCollector, c.collector) << c.role;
    }
    VCollectComponent both;
    EZNode one;
    one.SetText(Id("Role"), "collectable");
    EZNode two;
    two.SetText(Id("Role"), "collector");
    VArray<VString> strings;
    both.Load(one, strings, false);
    // The second role is added to the first, so both flags are set after two loads.
    both.Load(two, strings, false);
    EXPECT_TRUE(both.bCollectable && both.bCollector);
}

// The path under test runs from the trycollect word to the OnCollected event of the collectable,
// then to its action text, which the test command "note" records. Nothing may be recorded until
// both roles are present.
TEST_F(EngineComponentsTest, TryCollectFiresOnCollectedOnlyForACollectableAndACollector)
{
    VEntity thing;
    VEntity hero;
    VCollectComponent* item = thing.GetOrAddComponent<VCollectComponent>();
    VCollectComponent* bag = hero.GetOrAddComponent<VCollectComponent>();
    EZNode node;
    node.SetText(Id("Role"), "collectable");
    EZNode event;
    event.SetName(Id("Event"));
    event.SetText(Id("Name"), "OnCollected");
    EZNode action;
    action.SetName(Id("Action"));
    action.SetText(Id("Text"), "note collected");
    event.AddChild(action);
    node.AddChild(event);
    VArray<VString> strings;
    item->Load(node, strings, false);
    ExecuteScriptCommand("trycollect", thing.GetHandle(), hero.GetHandle());
    EXPECT_TRUE(NoteTexts().empty()) << "the other is no collector yet";
    // Only this flag changes between the two identical commands, so the single note must come from
    // the second one.
    bag->bCollector = true;
    ExecuteScriptCommand("trycollect", thing.GetHandle(), hero.GetHandle());
    ASSERT_EQ(NoteTexts().size(), 1u);
    EXPECT_EQ(NoteTexts()[0], "collected");
    // The event's action runs with the collectable as context and the collector as other, the same
    // order in which the handles were passed.
    EXPECT_EQ(Notes()[0].context, thing.GetHandle());
    EXPECT_EQ(Notes()[0].other, hero.GetHandle());
}

TEST_F(EngineComponentsTest, DestroyingAnInventoryDestroysWhatItHoldsFirst)
{
    VEntity* holder = SpawnEntity<VEntity>(Id("empty.vdd"));
    VEntity* one = SpawnEntity<VEntity>(Id("empty.vdd"));
    VEntity* two = SpawnEntity<VEntity>(Id("empty.vdd"));
    ASSERT_NE(two, nullptr);
    VInventoryComponent* inventory = holder->GetOrAddComponent<VInventoryComponent>();
    EXPECT_EQ(inventory->Capacity, 4);
    EXPECT_EQ(inventory->SelectedIndex, -1);
    inventory->Items.Add(one);
    inventory->Items.Add(two);
    // The handles are taken while the items live, since one and two dangle once the holder is
    // destroyed. A handle that resolves to null is how the test sees that an item is gone.
    const Handle h1 = one->GetHandle();
    const Handle h2 = two->GetHandle();
    DestroyEntity(holder);
    EXPECT_EQ(h1.Resolve(), nullptr);
    EXPECT_EQ(h2.Resolve(), nullptr);
}

// Keeps the hint of each call in order, but only the last call's two handles.
class CheckpointGame : public RecordingGame
{
public:
    void SaveCheckpoint(Handle checkpoint, Handle context, const VString& hint) override
    {
        // GetText can return null, and a std::string must not be built from a null pointer.
        saves.push_back(hint.GetText() != nullptr ? hint.GetText() : "");
        lastCheckpoint = checkpoint;
        lastContext = context;
    }
    std::vector<std::string> saves;
    Handle lastCheckpoint;
    Handle lastContext;
};

TEST_F(EngineComponentsTest, CheckpointHintsComeInOrderAndTheWordAsksTheGameForEach)
{
    auto* game = new CheckpointGame();
    // The game must be stored before the command runs. TearDown destroys the stored object, so
    // this pointer is for reading only and must not be deleted here.
    VCoreApp::SetStored(game);
    VEntity entity;
    VCheckpointComponent* checkpoint = entity.GetOrAddComponent<VCheckpointComponent>();
    EZNode node;
    node.SetText(Id("Hint"), "death");
    EZNode child;
    child.SetName(Id("Hint"));
    child.SetText(Id("Name"), "gameover");
    node.AddChild(child);
    // A Hint child without a Name adds no entry, which is why four sources give a count of three.
    EZNode nameless;
    nameless.SetName(Id("Hint"));
    node.AddChild(nameless);
    // Repeated hints are kept: "death" from the node's own value and "death" from this child lead
    // to two separate saves.
    EZNode again;
    again.SetName(Id("Hint"));
    again.SetText(Id("Name"), "death");
    node.AddChild(again);
    VArray<VString> strings;
    checkpoint->Load(node, strings, false);
    ASSERT_EQ(checkpoint->Hints.count, 3u);

    VEntity hero;
    ExecuteScriptCommand("checkpoint Self", entity.GetHandle(), hero.GetHandle());
    ASSERT_EQ(game->saves.size(), 3u);
    EXPECT_EQ(game->saves[0], "death");
    EXPECT_EQ(game->saves[1], "gameover");
    EXPECT_EQ(game->saves[2], "death");
    // The game receives the checkpoint component's handle, not the entity's; the entity arrives as
    // the context.
    EXPECT_EQ(game->lastCheckpoint, checkpoint->GetHandle());
    EXPECT_EQ(game->lastContext, entity.GetHandle());
}

TEST_F(EngineComponentsTest, ACheckpointHintThatIsNoPlainNameIsRefused)
{
    // Covers both path separators, a blank, punctuation and a byte outside ASCII. Letters, digits,
    // underscore and hyphen pass, as "Level_3-a" shows below.
    const char* refused[] = {"../x", "a/b", "a\\b", "x y", "semi;colon", "\xff"};
    for (const char* hint : refused)
    {
        VCheckpointComponent checkpoint;
        EZNode node;
        node.SetText(Id("Hint"), hint);
        VArray<VString> strings;
        checkpoint.Load(node, strings, false);
        EXPECT_EQ(checkpoint.Hints.count, 0u) << hint;
    }
    EXPECT_TRUE(VCheckpointComponent::IsPlainHint(VString("Level_3-a")));
    EXPECT_TRUE(VCheckpointComponent::IsPlainHint(VString("")));
}

// Counts through a pointer to an outside int, because the object cannot be asked once it is
// deleted.
class CountingMaterial : public VMaterialInterface
{
public:
    explicit CountingMaterial(int* deleted) : deleted(deleted) {}
    ~CountingMaterial() override { ++*deleted; }
    int* deleted;
};

int gMaterialsDeleted = 0;

class BackdropGame : public RecordingGame
{
public:
    VMaterialInterface* CreateDepthBackdropMaterial() override { return new CountingMaterial(&gMaterialsDeleted); }
};

TEST_F(EngineComponentsTest, DestroyingADepthBackdropTakesItsQuadOutOfTheGroupAndDeletesIt)
{
    // The counter is global and outlives a test run in the same process, so it has to start from
    // zero here.
    gMaterialsDeleted = 0;
    auto* game = new BackdropGame();
    VCoreApp::SetStored(game);
    VRenderer* renderer = VRenderer::GetInstance();
    ASSERT_NE(renderer, nullptr);
    // The group is fetched before the backdrop exists so that the same pointer can show its count
    // go from 0 to 1 and back.
    VRenderGroup* group = renderer->GetOrCreateRenderGroup(Id("__VOST_Default_Backdrop_Group"));
    auto* backdrop = static_cast<VDepthBackdrop*>(ObjectFactoryList::Create(VDepthBackdrop::StaticTypeId()));
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(backdrop->GetQuad(), nullptr);
    EXPECT_NE(backdrop->GetQuad()->material, nullptr);
    EXPECT_EQ(group->renderables.count, 1u);
    EXPECT_EQ(group->renderables[0], backdrop->GetQuad());
    ASSERT_NE(backdrop->GetComponent<VRenderableComponent>(), nullptr);
    EXPECT_EQ(backdrop->GetComponent<VRenderableComponent>()->Renderables.GetCount(), 1u) << "kept by the component";
    delete backdrop;
    // The quad was listed both in the group and in the renderable component. Deleting the backdrop
    // must empty the group and delete the material exactly once.
    EXPECT_EQ(group->renderables.count, 0u);
    EXPECT_EQ(gMaterialsDeleted, 1);

    // The popup one is hidden and in no group.
    auto* popup = static_cast<VPopupBackdrop*>(ObjectFactoryList::Create(VPopupBackdrop::StaticTypeId()));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsA(VEntity::StaticTypeId()));
    EXPECT_FALSE(popup->IsA(VDepthBackdrop::StaticTypeId()));
    EXPECT_FALSE(popup->GetQuad()->visible);
    ASSERT_NE(popup->GetQuad()->material, nullptr);
    EXPECT_TRUE(popup->GetQuad()->material->IsA(VPopupBackdropMaterial::StaticTypeId()));
    EXPECT_EQ(group->renderables.count, 0u);
    delete popup;
    // TearDown does not destroy these three managers, so they would carry over into the next test.
    // They go after the last use of group.
    VShaderMgr::DestroyInstance();
    VTextureMgr::DestroyInstance();
    VRenderer::DestroyInstance();
}

TEST_F(EngineComponentsTest, TheEnginesDepthBackdropDrawsWithTheDepthBackdropMaterial)
{
    auto* game = new RecordingGame();
    VCoreApp::SetStored(game);
    auto* backdrop = static_cast<VDepthBackdrop*>(ObjectFactoryList::Create(VDepthBackdrop::StaticTypeId()));
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(backdrop->GetQuad(), nullptr);
    ASSERT_NE(backdrop->GetQuad()->material, nullptr);
    // RecordingGame does not override CreateDepthBackdropMaterial, so this is the material the
    // base class supplies.
    EXPECT_TRUE(backdrop->GetQuad()->material->IsA(VDepthBackdropMaterial::StaticTypeId()));
    delete backdrop;
    VShaderMgr::DestroyInstance();
    VTextureMgr::DestroyInstance();
}

TEST_F(EngineComponentsTest, TheDepthQuadSitsAtTheFarPlane)
{
    for (int v = 0; v < 4; ++v)
    {
        // Positions are x, y, z triples, so v * 3 + 2 picks the z of each corner: indices 2, 5, 8
        // and 11.
        EXPECT_FLOAT_EQ(VDepthBackdropQuad::kPositions[v * 3 + 2], 1.0f);
    }
    EXPECT_FLOAT_EQ(VDepthBackdropQuad::kPositions[0], -1.0f);
    EXPECT_FLOAT_EQ(VDepthBackdropQuad::kPositions[1], 1.0f);
    // Texture coordinates come in pairs, so indices 6 and 7 are the u and v of the fourth corner.
    EXPECT_FLOAT_EQ(VDepthBackdropQuad::kTexCoords[6], 1.0f);
    EXPECT_FLOAT_EQ(VDepthBackdropQuad::kTexCoords[7], 1.0f);
}
} // namespace
