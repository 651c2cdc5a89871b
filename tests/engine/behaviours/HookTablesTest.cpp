// The hook tables after the engine's registrations: every entry is
// installed (test owners aside), and the entries that replaced test stand-ins reach the real sprite, renderable,
// facing, basing, attachment, handler, physics and camera components.
#include "HealthTestSupport.h"

#include "behaviours/AnimRegistration.h"
#include "behaviours/DialogRegistration.h"
#include "behaviours/PopupRegistration.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "entities/ComponentRegistry.h"
#include "entities/ScriptAnimHooks.h"
#include "entities/ScriptBehaviourHooks.h"
#include "entities/ScriptComponentHooks.h"
#include "entities/ScriptDialogHooks.h"
#include "entities/VHandlerComponent.h"
#include "entities/VRenderableComponent.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/PhysicsEntityHooks.h"
#include "physics/SpatialEntityHooks.h"
#include "physics/TileTypes.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionShape.h"
#include "physics/VFacingComponent.h"
#include "physics/VFrobComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpriteComponent.h"
#include "renderer/Subpalettes.h"
#include "renderer/VCamera.h"
#include "renderer/VRenderableInterface.h"
#include "shell/VBaseGame.h"

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

using namespace healthtest;

namespace
{
using Slot = void (*)();

// The indices of the null entries of a table of function pointers, skipping
// the entries at the given offsets.
template <typename Table>
std::vector<size_t> NullEntries(const Table& table, std::set<size_t> waiting = {})
{
    // The walk below reads the table as a plain array of pointers, so its size must be a whole
    // number of them. A member that breaks this stops the build here instead of producing false
    // nulls.
    static_assert(std::is_standard_layout_v<Table> && sizeof(Table) % sizeof(Slot) == 0);
    std::vector<size_t> nulls;
    for (size_t i = 0; i < sizeof(Table) / sizeof(Slot); ++i)
    {
        Slot slot = nullptr;
        // The entries have different signatures, so the bytes are copied into a common pointer
        // type and never read through a mismatched one. The copied pointer is only compared with
        // null and never called.
        std::memcpy(&slot, reinterpret_cast<const char*>(&table) + i * sizeof(Slot), sizeof(Slot));
        // The skip list holds byte offsets, so callers can pass offsetof directly, while the
        // result holds indices. With 8-byte pointers, the entry at offset 16 is reported as index
        // 2.
        if (slot == nullptr && waiting.count(i * sizeof(Slot)) == 0)
        {
            nulls.push_back(i);
        }
    }
    return nulls;
}

// A game whose player and camera a test can change at any moment. The camera is borrowed from the
// test and starts out null, which stands for a game that has not made one yet.
class WiredGame : public VBaseGame
{
public:
    // Forwards to the support code's shared handle, so a test names the player by assigning to
    // PlayerHandle() and need not touch the game object.
    Handle GetPlayerHandle() const override { return PlayerHandle(); }
    VCamera* GetCamera() const override { return camera; }
    VCamera* camera = nullptr;
};

// Every table the registrations fill, kept around each test.
struct Tables
{
    // The member initialisers do the saving: constructing a Tables copies the state of all the
    // tables at that moment, and later changes to the live tables do not reach the copy.
    HealthCompanionHooks companions = GetHealthCompanionHooks();
    PhysicsEntityHooks physics = GetPhysicsEntityHooks();
    CollisionEntityHooks collision = GetCollisionEntityHooks();
    SpatialEntityHooks spatial = GetSpatialEntityHooks();
    ScriptWorldHooks world = GetScriptWorldHooks();
    ScriptBehaviourHooks behaviour = GetScriptBehaviourHooks();
    ScriptComponentHooks component = GetScriptComponentHooks();
    ScriptDialogHooks dialog = GetScriptDialogHooks();
    VFrobComponent::PromptHooks prompt = VFrobComponent::GetPromptHooks();
    VAttachmentComponent::SubpaletteFn attachment = VAttachmentComponent::GetSubpaletteHook();
    VSpriteComponent::AnimationHooks animation = VSpriteComponent::GetAnimationHooks();
    ScriptAnimHooks animWords = GetScriptAnimHooks();
    DialogPresentationHooks presentation = VDialogConsumerComponent::GetPresentationHooks();

    // Writes the copies back through the same accessors. A table added as a field above needs a
    // line here too, or entries changed by one test would stay in place for the next.
    void Restore() const
    {
        VSpriteComponent::GetAnimationHooks() = animation;
        GetScriptAnimHooks() = animWords;
        VDialogConsumerComponent::GetPresentationHooks() = presentation;
        GetHealthCompanionHooks() = companions;
        GetPhysicsEntityHooks() = physics;
        GetCollisionEntityHooks() = collision;
        GetSpatialEntityHooks() = spatial;
        GetScriptWorldHooks() = world;
        GetScriptBehaviourHooks() = behaviour;
        GetScriptComponentHooks() = component;
        GetScriptDialogHooks() = dialog;
        VFrobComponent::GetPromptHooks() = prompt;
        VAttachmentComponent::GetSubpaletteHook() = attachment;
    }
};

class HookTablesTest : public HealthFixture
{
protected:
    void SetUp() override
    {
        HealthFixture::SetUp();
        // The member was already filled when the fixture was constructed, which is before the base
        // set-up ran. Taking the copy again here makes it include whatever that set-up installed.
        saved = Tables();
        // Nothing of the stand-ins stays: every entry below is the engine's.
        GetHealthCompanionHooks() = HealthCompanionHooks();
        GetScriptWorldHooks() = ScriptWorldHooks();
        GetPhysicsEntityHooks() = PhysicsEntityHooks();
        GetCollisionEntityHooks() = CollisionEntityHooks();
        // This has to follow the resets above, which would otherwise wipe out the entries that the
        // registrations write.
        RegisterEngineComponents();
        // The previous application object goes first, then the new game takes its place as the
        // stored instance. The fixture keeps a plain pointer so that tests can set the camera, and
        // does not delete the game itself.
        VCoreApp::DestroyInstance();
        game = new WiredGame();
        VCoreApp::SetStored(game);
        GetSubpaletteTable().Clear();
    }
    void TearDown() override
    {
        GetSubpaletteTable().Clear();
        // The tables are put back before the base class cleans up, so its tear-down sees the same
        // entries that its set-up left.
        saved.Restore();
        HealthFixture::TearDown();
    }

    // The registrations of the base game's preinit, in its order.
    static void RegisterEngineComponents()
    {
        RegisterPhysicsComponents();
        RegisterHealthComponents();
        RegisterDialogComponents();
        RegisterPopupComponents();
        RegisterAnimComponents();
    }

    static VSpriteComponent* AddSprite(VEntity* entity)
    {
        return entity->GetOrAddComponent<VSpriteComponent>();
    }

    // Gives the first three colours the same value, so a test can tell which subpalette is applied
    // by looking at a single colour.
    static void AddSubpalette(const char* name, uint32_t colour)
    {
        VSubpalette entry;
        entry.colors[0] = entry.colors[1] = entry.colors[2] = colour;
        GetSubpaletteTable().Set(Id(name), entry);
    }

    // Loads the component from an "AI" element and then runs its post-spawn step. Components the
    // AI works with, such as physics or facing, are added to the entity before this call, because
    // the AI's callbacks are expected in the physics lists as soon as it returns.
    static VAIComponent* AddAI(VEntity* entity, NodeValues values,
                               std::initializer_list<EZNode> children = {})
    {
        VAIComponent* ai = entity->GetOrAddComponent<VAIComponent>();
        VArray<VString> strings;
        ai->Load(MakeNode("AI", values, children), strings, false);
        ai->PostSpawn(Handle(), false);
        return ai;
    }

    // A contact halfway through a step with a vertical wall. A normal of -1 faces left and so
    // opposes movement to the right; a normal of 1 opposes movement to the left.
    static VCollisionResult Wall(float normalX)
    {
        VCollisionResult contact;
        contact.Normal = VVec3(normalX, 0.0f, 0.0f);
        contact.ShapeNormal = contact.Normal;
        contact.Time = 0.5f;
        return contact;
    }

    Tables saved;
    WiredGame* game = nullptr;
};

TEST_F(HookTablesTest, EveryEntryIsInstalledButTheTestOwnersSeam)
{
    // Only test owners are collision owners without a spatial component.
    const std::set<size_t> testOwners = {offsetof(CollisionEntityHooks, GetCollisionOwner)};
    // Comparing with an empty list, rather than checking a flag, makes a failure print the indices
    // of the entries that are null.
    const std::vector<size_t> none;
    EXPECT_EQ(NullEntries(GetHealthCompanionHooks()), none) << "HealthCompanionHooks";
    EXPECT_EQ(NullEntries(GetPhysicsEntityHooks()), none) << "PhysicsEntityHooks";
    EXPECT_EQ(NullEntries(GetCollisionEntityHooks(), testOwners), none) << "CollisionEntityHooks";
    EXPECT_EQ(NullEntries(GetSpatialEntityHooks()), none) << "SpatialEntityHooks";
    EXPECT_EQ(NullEntries(GetScriptWorldHooks()), none) << "ScriptWorldHooks";
    EXPECT_EQ(NullEntries(GetScriptBehaviourHooks()), none) << "ScriptBehaviourHooks";
    EXPECT_EQ(NullEntries(GetScriptComponentHooks()), none) << "ScriptComponentHooks";
    EXPECT_EQ(NullEntries(GetScriptDialogHooks()), none) << "ScriptDialogHooks";
    EXPECT_EQ(NullEntries(VFrobComponent::GetPromptHooks()), none) << "PromptHooks";
    // This hook is a single function pointer, not a table, so it is compared directly.
    EXPECT_NE(VAttachmentComponent::GetSubpaletteHook(), nullptr);
    EXPECT_EQ(NullEntries(VSpriteComponent::GetAnimationHooks()), none) << "AnimationHooks";
    EXPECT_EQ(NullEntries(GetScriptAnimHooks()), none) << "ScriptAnimHooks";
    EXPECT_EQ(NullEntries(VDialogConsumerComponent::GetPresentationHooks()), none) << "DialogPresentationHooks";

    // The same registrations give the behaviour classes their registry names.
    for (const char* name : {"Health", "AI", "DialogConsumer", "DialogProvider", "Popup", "Anim"})
    {
        // A new entity for each name, so no component is found already present from an earlier
        // round.
        VEntity entity;
        EXPECT_NE(AddComponentByName(&entity, Id(name)), nullptr) << name;
    }

    // The walk sees a null entry wherever one appears.
    GetPhysicsEntityHooks().GetImpart = nullptr;
    // Checks the checker: with one entry cleared by hand, the walk must report exactly that index,
    // which is the entry's byte offset divided by the size of a pointer. The tear-down puts the
    // entry back.
    EXPECT_EQ(NullEntries(GetPhysicsEntityHooks()),
              std::vector<size_t>{offsetof(PhysicsEntityHooks, GetImpart) / sizeof(Slot)});
}

TEST_F(HookTablesTest, TheHurtFlashColoursTheRealSprite)
{
    AddSubpalette("Orange", 0x00FF8000u);
    AddSubpalette("Blue", 0x000000FFu);
    Thing attacker = MakeAttacker();
    Thing t = MakeHealthThing({{"Max", "5"}, {"Default", "5"}, {"StunTime", "1"}});
    // The sprite has to be there before the hit lands, because the hurt state is refused to an
    // entity without one, as the last part of this test shows.
    VSpriteComponent* sprite = AddSprite(t.entity.get());
    DamageEvent e = Hit(attacker, 1.0f);
    t.health->Damage(e);
    // Stops the test if no hurt state began, since the colours checked below would then mean
    // nothing.
    ASSERT_EQ(t.health->MyHurtState, 1);
    t.health->UpdateHurtFlash(0.5f / 60.0f, 1.0f);
    EXPECT_EQ(sprite->subpaletteOverride, Id("Orange"));
    EXPECT_EQ(sprite->subpaletteColours[0], 0x00FF8000u);
    t.health->UpdateHurtFlash(2.5f / 60.0f, 1.0f);
    EXPECT_EQ(sprite->subpaletteColours[0], 0x000000FFu);
    // The hurt state's end removes the override.
    t.health->UpdateTimers(1.5f);
    EXPECT_EQ(t.health->MyHurtState, 0);
    EXPECT_TRUE(sprite->subpaletteOverride.IsNone());

    // Without a sprite component there is no hurt state.
    Thing bare = MakeHealthThing({{"Max", "5"}, {"Default", "5"}, {"StunTime", "1"}});
    DamageEvent again = Hit(attacker, 1.0f);
    bare.health->Damage(again);
    // The damage itself still counts; the missing sprite suppresses only the hurt state.
    EXPECT_TRUE(again.bApplied);
    EXPECT_EQ(bare.health->MyHurtState, 0);
}

TEST_F(HookTablesTest, TheInvulnerabilityBlinkHidesTheRealRenderable)
{
    Thing t = MakeHealthThing({{"Max", "5"}});
    VRenderableComponent* render = t->GetOrAddComponent<VRenderableComponent>();
    auto* body = new VRenderableInterface();
    render->Renderables.Set(Id("Body"), body);
    // Invulnerability is set directly, without a hit, so no hurt state takes part in what is seen
    // here.
    t.health->RemInvTime = 0.1f;
    t.health->HurtFlashFreq = 60.0f;
    // The times used here, multiplied by the frequency of 60, give 0.5, 1.5 and 2.5. Each lies
    // midway between whole numbers, so float rounding cannot move a step into the neighbouring
    // phase of the blink.
    t.health->UpdateHurtFlash(0.5f / 60.0f, 1.0f);
    EXPECT_FALSE(body->visible);
    EXPECT_FALSE(render->IsAnyRenderableVisible());
    t.health->UpdateHurtFlash(1.5f / 60.0f, 1.0f);
    EXPECT_TRUE(body->visible);
    // Two periods after the step that hid the body, so the blink is back in that phase. The 0.2
    // seconds that follow outlast the remaining 0.1, and the body must be shown again without
    // another flash update.
    t.health->UpdateHurtFlash(2.5f / 60.0f, 1.0f);
    t.health->UpdateTimers(0.2f);
    EXPECT_TRUE(body->visible) << "the end of invulnerability shows it";
}

TEST_F(HookTablesTest, TurningAroundTurnsTheRealFacing)
{
    std::unique_ptr<VEntity> e = std::make_unique<VEntity>();
    VFacingComponent* facing = e->GetOrAddComponent<VFacingComponent>();
    facing->Facing = VFacingComponent::kRight;
    VAIComponent* ai = AddAI(e.get(), {});
    // A sideways attempt of 3 is stored so that turning has something to reverse: the facing flips
    // and the x value changes sign together, from 3 to -3 and back.
    ai->SetMoveAttempt(3.0f, 0.0f, 0.0f, false, -1.0f);
    ai->TurnAround();
    EXPECT_EQ(facing->Facing, VFacingComponent::kLeft);
    EXPECT_EQ(ai->MoveAttempt.x, -3.0f);
    ai->TurnAround();
    EXPECT_EQ(facing->Facing, VFacingComponent::kRight);
    EXPECT_EQ(ai->MoveAttempt.x, 3.0f);
    facing->Facing = 3; // up: left alone
    ai->TurnAround();
    EXPECT_EQ(facing->Facing, 3);
}

TEST_F(HookTablesTest, TheAIsCallbacksReplaceTheRealPhysicsLists)
{
    // The callbacks are plain function pointers, so their lambdas cannot capture a local and the
    // counter has to be static. It is reset because a static keeps its value when the test is
    // repeated in one process.
    static int earlier = 0;
    earlier = 0;
    std::unique_ptr<VEntity> e = std::make_unique<VEntity>();
    e->GetOrAddComponent<VSpatialComponent>();
    VPhysicsComponent* physics = e->GetOrAddComponent<VPhysicsComponent>();
    physics->HitWallHooks.Add([](VEntity*, const VCollisionResult*, int32_t, void*, void*)
                              { return ++earlier > 0; });
    physics->UngroundHooks.Add([](VEntity*, const VCollisionResult*, int32_t, void*, void*)
                               { return ++earlier > 0; });
    VAIComponent* ai =
        AddAI(e.get(), {}, {MakeNode("Event", {{"Name", "OnHitWall"}}, {Action("note wall")})});
    // Each list held one callback before the AI was added. A count of 1 means that callback was
    // replaced; appending would have given 2.
    EXPECT_EQ(physics->HitWallHooks.callbacks.count, 1u);
    EXPECT_EQ(physics->UngroundHooks.callbacks.count, 1u);

    physics->HitWall(Wall(-1.0f));
    EXPECT_EQ(Notes(), (std::vector<std::string>{"wall"}));
    // The flag is the visible trace of the unground callback: it is set by hand here and must be
    // cleared once Unground has run.
    ai->bJumpAttempt = true;
    physics->JumpsRemaining = physics->MaxJumps;
    physics->Unground();
    EXPECT_FALSE(ai->bJumpAttempt);
    // Neither of the callbacks put in before the AI was called by the wall hit or the unground.
    EXPECT_EQ(earlier, 0);

    // A second AI shares the adapter; the lists still hold one entry each.
    std::unique_ptr<VEntity> other = std::make_unique<VEntity>();
    VPhysicsComponent* otherPhysics = other->GetOrAddComponent<VPhysicsComponent>();
    AddAI(other.get(), {});
    EXPECT_EQ(otherPhysics->HitWallHooks.callbacks[0], physics->HitWallHooks.callbacks[0]);
    // The temporary entity lives until the end of the full expression, so its pointer stays valid
    // for the call. Having no physics component, it must give false.
    EXPECT_FALSE(GetHealthCompanionHooks().ReplacePhysicsCallbacks(std::make_unique<VEntity>().get(), nullptr,
                                                                   nullptr))
        << "no physics component";
}

TEST_F(HookTablesTest, TheAIWaitsForTheGamesCamera)
{
    VCamera camera(60.0f, 256.0f / 208.0f, 1.0f, 100.0f);
    camera.SetOrthographic(true);
    // In orthographic mode the field of view is the height of the view. 208 high at an aspect of
    // 256/208 is 256 wide, so around an eye at (128, 504) the view spans 0 to 256 and 400 to 608.
    camera.SetFieldOfView(208.0f);
    camera.SetEye(VVec3(128.0f, 504.0f, 0.0f));
    HealthViewRect view;
    EXPECT_FALSE(GetHealthCompanionHooks().ActiveViewRect(view)); // no camera yet
    game->camera = &camera;
    ASSERT_TRUE(GetHealthCompanionHooks().ActiveViewRect(view));
    EXPECT_FLOAT_EQ(view.minX, 0.0f);
    EXPECT_FLOAT_EQ(view.maxX, 256.0f);
    EXPECT_FLOAT_EQ(view.minY, 400.0f);
    EXPECT_FLOAT_EQ(view.maxY, 608.0f);

    // With a frame (the anim's entry, stood in for) the view decides.
    GetHealthCompanionHooks().FrameRect = [](VEntity*, float& cx, float& cy, float& sx, float& sy)
    {
        // A 16 by 16 frame with no offset from the entity, so it reaches 8 units to each side of
        // the position.
        cx = cy = 0.0f;
        sx = sy = 16.0f;
        return true;
    };
    std::unique_ptr<VEntity> e = std::make_unique<VEntity>();
    VSpatialComponent* spatial = e->GetOrAddComponent<VSpatialComponent>();
    // At x 300 the frame starts at 292, beyond the first view's right edge at 256, while y 500 is
    // well inside it. Only the x axis keeps the entity out of sight at first.
    spatial->Current.position = VVec3(300.0f, 500.0f, 0.0f);
    VCollisionComponent* collision = e->GetOrAddComponent<VCollisionComponent>();
    EZNode extents = MakeNode("Extents", {}, {MakeNode("Vector", {{"X", "4"}, {"Y", "4"}, {"Z", "4"}})});
    EZNode prim = MakeNode("Primitive", {{"Name", "Body"}, {"Type", "Box"}, {"Default", "true"}}, {extents});
    VArray<VString> strings;
    collision->Load(MakeNode("Collision", {}, {prim}), strings, false);
    ASSERT_NE(collision->GetActivePrimitive(), nullptr);
    VAIComponent* ai = AddAI(e.get(), {{"SuppressUntilVisible", "true"}});
    // With no camera there is no view to test against, and the AI has to stay suppressed instead
    // of counting as seen.
    game->camera = nullptr;
    EXPECT_TRUE(ai->IsSuppressed());
    game->camera = &camera;
    EXPECT_TRUE(ai->IsSuppressed()) << "right of the view";
    camera.SetEye(VVec3(128.0f, 800.0f, 0.0f));
    EXPECT_TRUE(ai->IsSuppressed()) << "below and right of the view";
    // The view now spans 72 to 328 in x and 400 to 608 in y, which contains the whole frame, so
    // the suppression ends and the sighting is recorded.
    camera.SetEye(VVec3(200.0f, 504.0f, 0.0f));
    EXPECT_FALSE(ai->IsSuppressed());
    EXPECT_TRUE(ai->bHasBeenVisible);
    collision->DestroyPrimitives();
}

TEST_F(HookTablesTest, TheKillWordCreditsTheRealHandlerOrBase)
{
    // Static because the hook is a lambda without captures. Each kill overwrites it, so it can be
    // read after every command.
    static Handle instigator;
    instigator = Handle();
    VHealthComponent::AddHook(
        [](DamageEvent& event, bool, bool, bool, bool)
        {
            instigator = event.Instigator;
            // Returning false lets the damage go on, as the first victim's health of 0 shows; the
            // hook only listens.
            return false;
        });
    Thing thrower = MakeAttacker();
    Thing mount = MakeAttacker();
    mount->GetOrAddComponent<VBasingComponent>();

    std::unique_ptr<VEntity> projectile = std::make_unique<VEntity>();
    projectile->GetOrAddComponent<VHandlerComponent>()->SetHandler(thrower.handle());
    Thing victim = MakeHealthThing({{"Max", "5"}});
    // The projectile is the other party of the command, but the kill is credited to the handler
    // set on it, the thrower.
    RunCommand("kill Self", victim.handle(), projectile->GetHandle());
    EXPECT_EQ(instigator, thrower.handle());
    EXPECT_EQ(victim.health->Health, 0.0f);

    Thing rider = MakeAttacker();
    // The rider has no handler, so the credit passes to the entity it is based on. The third
    // killer below has neither and is credited itself.
    rider->GetOrAddComponent<VBasingComponent>()->BaseOn(mount.handle());
    ASSERT_EQ(rider->GetComponent<VBasingComponent>()->Base, mount.entity.get());
    Thing second = MakeHealthThing({{"Max", "5"}});
    RunCommand("kill Self", second.handle(), rider.handle());
    EXPECT_EQ(instigator, mount.handle());

    Thing plain = MakeAttacker();
    Thing third = MakeHealthThing({{"Max", "5"}});
    RunCommand("kill Self", third.handle(), plain.handle());
    EXPECT_EQ(instigator, plain.handle());
}

TEST_F(HookTablesTest, PhysicsStopsForTheFrozenHealthItsWeakPointAnswersTo)
{
    Thing boss = MakeHealthThing({{"Max", "5"}, {"Freeze", "true"}});
    boss->GetOrAddComponent<VBasingComponent>();
    Thing weak = MakeHealthThing({{"WeakPoint", "true"}});
    weak->GetOrAddComponent<VAttachmentComponent>();
    weak->GetOrAddComponent<VBasingComponent>()->BaseOn(boss.handle());
    VSpatialComponent* spatial = weak->GetOrAddComponent<VSpatialComponent>();
    VPhysicsComponent* physics = weak->GetOrAddComponent<VPhysicsComponent>();
    // The weak point is tied to the boss by being based on it. Everything below changes the boss
    // and watches the weak point's physics, so the test stops if this link does not resolve.
    ASSERT_EQ(VHealthComponent::ResolveWeakPoint(weak.health), boss.health);

    spatial->Current.velocity = VVec3(60.0f, 0.0f, 0.0f);
    boss.health->MyHurtState = 1;
    // A velocity of 60 over 1/60 second would move it 1 unit. The boss is in its hurt state and
    // has Freeze set, so the step moves nothing.
    physics->Integrate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(spatial->Current.position.x, 0.0f);
    boss.health->MyHurtState = 0;
    physics->Integrate(1.0f / 60.0f);
    // One unit, not two: the frozen step was dropped and is not caught up later.
    EXPECT_FLOAT_EQ(spatial->Current.position.x, 1.0f);

    // The wall hit cancels a knockback pushing into it, on the boss.
    physics->bGrounded = true;
    // A positive knockback pushes to the right. A wall with normal 1 faces the same way and leaves
    // the speed at 12, while one with normal -1 stands against the push and sets it to 0.
    boss.health->KnockbackSpeed = 12.0f;
    physics->HitWall(Wall(1.0f));
    EXPECT_EQ(boss.health->KnockbackSpeed, 12.0f);
    physics->HitWall(Wall(-1.0f));
    EXPECT_EQ(boss.health->KnockbackSpeed, 0.0f);
    EXPECT_EQ(weak.health->KnockbackSpeed, 0.0f);
}

TEST_F(HookTablesTest, HintTilesFollowTheRealAIAndPhysics)
{
    struct Case
    {
        // The first six flags are the set-up and the last two the expected answers. An edge blocks
        // when AI and physics are both present, the entity is on the ground now or was last step,
        // and neither ignore flag is set. A wall needs AI and physics too, but not the ground, and
        // only bIgnoreAllHintWalls lifts it.
        const char* name;
        bool ai, physics, ignore, ignoreAll, grounded, oldGrounded;
        bool edge, wall;
    };
    const Case cases[] = {
        {"walker on the ground", true, true, false, false, true, false, true, true},
        {"walker grounded last step", true, true, false, false, false, true, true, true},
        {"walker in the air", true, true, false, false, false, false, false, true},
        {"ignores edges", true, true, true, false, true, true, false, true},
        {"ignores all", true, true, false, true, true, true, false, false},
        {"no physics", true, false, false, false, false, false, false, false},
        {"no AI", false, true, false, false, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<VEntity> e = std::make_unique<VEntity>();
        if (c.physics)
        {
            VPhysicsComponent* physics = e->GetOrAddComponent<VPhysicsComponent>();
            physics->bGrounded = c.grounded;
            physics->bOldGrounded = c.oldGrounded;
        }
        if (c.ai)
        {
            VAIComponent* ai = AddAI(e.get(), {});
            ai->bIgnoreHintWalls = c.ignore;
            ai->bIgnoreAllHintWalls = c.ignoreAll;
        }
        EXPECT_EQ(TileTypeAnswer(PM_HTT_HintEdge, TileDecision::Blocks, e.get()), c.edge) << c.name;
        EXPECT_EQ(TileTypeAnswer(PM_HTT_HintWall, TileDecision::Blocks, e.get()), c.wall) << c.name;
    }
}

TEST_F(HookTablesTest, DeadlyTilesSpareOnlyTheGamesPlayer)
{
    Thing player = MakeAttacker();
    Thing other = MakeAttacker();
    // The attacker is on the player's side, yet it is not spared while the game names no player.
    // The exemption goes by the handle, not the allegiance, which the second attacker confirms at
    // the end.
    EXPECT_TRUE(TileTypeAnswer(PM_HTT_Deadly, TileDecision::Blocks, player.entity.get())) << "no player yet";
    PlayerHandle() = player.handle();
    EXPECT_FALSE(TileTypeAnswer(PM_HTT_Deadly, TileDecision::Blocks, player.entity.get()));
    EXPECT_TRUE(TileTypeAnswer(PM_HTT_Deadly, TileDecision::Blocks, other.entity.get()));
}
} // namespace
