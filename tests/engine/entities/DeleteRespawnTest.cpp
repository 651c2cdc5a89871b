// Kills, follower links, the removal of dead entities and respawns.
#include "EntityTestSupport.h"

#include "entities/ComponentMessages.h"
#include "entities/EntityHandleArray.h"
#include "entities/EntitySpawning.h"
#include "entities/EntityState.h"
#include "entities/LiveEntityMap.h"
#include "entities/ScriptCommands.h"
#include "entities/VDeleteComponent.h"
#include "entities/VGUIDComponent.h"
#include "entities/VRespawnComponent.h"
#include "entities/VScriptComponent.h"
#include "foundation/VSaveMgr.h"

using namespace entitytest;

namespace
{

// Follows entities through death, removal and rebuilding. Kill marks an entity's VDeleteComponent
// as dead, and the game's fixed step later tells the followers and removes the entity. A respawn
// is likewise only a request, carried out by RunPendingRespawns or at the end of
// RunDeferredScriptCommands. The tests therefore look at the state both between request and
// execution and after it. Deaths heard by followers are collected in one static list, which a test
// has to clear before it counts entries.
class DeleteRespawnTest : public EntityTest
{
};

// The callback is a plain function and can reach the test only through static storage. The
// pointers may outlive their entities, so they are for comparing and must not be followed.
std::vector<std::pair<VEntity*, VEntity*>>& Heard()
{
    static std::vector<std::pair<VEntity*, VEntity*>> heard;
    return heard;
}

void HearDeath(VEntity* follower, VEntity* dead, bool, bool, bool)
{
    Heard().push_back({follower, dead});
}

TEST_F(DeleteRespawnTest, KillsFollowDeletableAndPermanent)
{
    VEntity* stubborn = SpawnEntity<VEntity>(Id("undeletable.vdd"));
    ASSERT_NE(stubborn, nullptr);
    VDeleteComponent* del = stubborn->GetComponent<VDeleteComponent>();
    // An entity that is not deletable ignores the kill altogether, even a permanent one.
    del->Kill(true);
    EXPECT_FALSE(del->Dead);

    // "Dead" is read before "Deletable": the element kills at load.
    VEntity* born = SpawnEntity<VEntity>(Id("deadload.vdd"));
    ASSERT_NE(born, nullptr);
    EXPECT_TRUE(born->GetComponent<VDeleteComponent>()->IsPermanentlyDead());
    EXPECT_FALSE(born->GetComponent<VDeleteComponent>()->Deletable);

    VDeleteComponent plain;
    plain.Kill(true);
    // A later kill replaces the permanent mark of an earlier one. The component stays dead, but
    // such a death is not written to the save data.
    plain.Kill(false);
    EXPECT_TRUE(plain.Dead);
    EXPECT_FALSE(plain.Permanent);
    EZNode saved;
    VArray<VString> strings;
    plain.Save(saved, strings);
    EXPECT_FALSE(saved.HasValue(Id("Dead")));
}

TEST_F(DeleteRespawnTest, KillHooksSeeTheKilledEntity)
{
    // Static storage lets the hook write the pointer without a capture.
    static VEntity* seen = nullptr;
    // The hook list is shared by the whole process, so a copy is kept and put back at the end.
    // Otherwise this hook would go on running in later tests.
    const VDeleteComponent::KillHookList before = VDeleteComponent::GetKillHooks();
    VDeleteComponent::GetKillHooks().Add([](VEntity* entity) { seen = entity; });
    VEntity* spawned = SpawnEntity<VEntity>(Id("spawner.vdd"));
    ASSERT_NE(spawned, nullptr);
    spawned->GetComponent<VDeleteComponent>()->Kill(false);
    EXPECT_EQ(seen, spawned);
    // The hooks the engine installed stay for the other tests.
    VDeleteComponent::GetKillHooks() = before;
}

TEST_F(DeleteRespawnTest, TheFixedStepRemovesTheDeadAfterTellingTheFollowers)
{
    RecordingGame& game = UseGame();
    Heard().clear();
    VEntity* spawner = SpawnEntity<VEntity>(Id("spawner.vdd"));
    VEntity* child = SpawnEntity<VEntity>(Id("spawner.vdd"));
    VEntity* quiet = SpawnEntity<VEntity>(Id("spawner.vdd"));
    VEntity* born = SpawnEntity<VEntity>(Id("deadload.vdd"));
    ASSERT_TRUE(spawner && child && quiet && born);
    // The callback has to be there before AddFollower is called, because a follower without
    // callbacks gets no link.
    spawner->GetComponent<VDeleteComponent>()->FollowerCallbacks.Add(&HearDeath);
    AddFollower(spawner, child->GetComponent<VDeleteComponent>());
    AddFollower(quiet, spawner->GetComponent<VDeleteComponent>()); // quiet has no callbacks: no link
    // A link is kept at both ends: the child lists the spawner as its follower, and the spawner
    // lists the child as followed.
    EXPECT_EQ(child->GetComponent<VDeleteComponent>()->Followers.count, 1u);
    EXPECT_EQ(spawner->GetComponent<VDeleteComponent>()->Followed.count, 1u);
    EXPECT_EQ(spawner->GetComponent<VDeleteComponent>()->Followers.count, 0u);
    // Spawning does not enter an entity in the game's own list, which the step works through, so
    // the test adds all four.
    for (VEntity* e : {spawner, child, quiet, born})
    {
        game.GetEntities().Add(e);
    }

    child->GetComponent<VDeleteComponent>()->Kill(false);
    // The kill alone removes nothing. This step calls the followers and then takes out the dead.
    game.FinishEntityStep();
    ASSERT_EQ(Heard().size(), 1u);
    EXPECT_EQ(Heard()[0].first, spawner);
    EXPECT_EQ(Heard()[0].second, child);
    // Killed at load, removed at the end of the first step.
    EXPECT_EQ(game.GetEntities().count, 2u);
    // The child and the one killed at load are gone from both the game's list and the live map.
    // The spawner and the quiet one remain.
    EXPECT_EQ(LiveEntityMap::GetCount(), 2);

    // With true the entities are only marked dead and can still be read. With false they are
    // removed at once.
    game.DestroyAllEntities(true);
    EXPECT_TRUE(spawner->GetComponent<VDeleteComponent>()->Dead);
    game.DestroyAllEntities(false);
    EXPECT_EQ(game.GetEntities().count, 0u);
    EXPECT_EQ(LiveEntityMap::GetCount(), 0);
}

TEST_F(DeleteRespawnTest, WhenTheSpawnerDiesFirstTheSpawnedForgetIt)
{
    VEntity* spawner = SpawnEntity<VEntity>(Id("spawner.vdd"));
    VEntity* a = SpawnEntity<VEntity>(Id("spawner.vdd"));
    VEntity* b = SpawnEntity<VEntity>(Id("spawner.vdd"));
    VDeleteComponent* lead = spawner->GetComponent<VDeleteComponent>();
    lead->FollowerCallbacks.Add(&HearDeath);
    AddFollower(spawner, a->GetComponent<VDeleteComponent>());
    AddFollower(spawner, b->GetComponent<VDeleteComponent>());
    // Releasing works from the follower's side and takes the spawner out of the lists of both
    // entities it follows, so neither keeps a link to it.
    lead->ReleaseFollowers();
    EXPECT_EQ(a->GetComponent<VDeleteComponent>()->Followers.count, 0u);
    EXPECT_EQ(b->GetComponent<VDeleteComponent>()->Followers.count, 0u);
}

TEST_F(DeleteRespawnTest, FollowerKeysInTheSaveData)
{
    // These definitions give guids known in advance, so the saved text can be compared exactly.
    VEntity* leader = SpawnEntity<VEntity>(Id("fixed15.vdd"));
    VEntity* other = SpawnEntity<VEntity>(Id("fixed2a.vdd"));
    ASSERT_TRUE(leader && other);
    VDeleteComponent del;
    VArray<VString> strings;
    {
        EZNode saved;
        del.Save(saved, strings);
        // The counts are written even when the lists are empty.
        EXPECT_EQ(saved.FindChild(0, Id("EZNode")).GetValue(Id("NumFollowers")), "0");
        EXPECT_EQ(saved.FindChild(0, Id("EZNode")).GetValue(Id("NumFollowed")), "0");
    }
    // The handles go in directly, without AddFollower, since only the saved form matters here.
    del.Followers.Add(leader->GetHandle());
    del.Followers.Add(other->GetHandle());
    EZNode saved;
    del.Save(saved, strings);
    const EZNode& values = saved.FindChild(0, Id("EZNode"));
    EXPECT_EQ(values.GetValue(Id("NumFollowers")), "2");
    // A handle is saved as its guid in eight lower-case hexadecimal digits, under a key that
    // carries its index.
    EXPECT_EQ(values.GetValue(Id("Followers[0]")), "00000015");
    EXPECT_EQ(values.GetValue(Id("Followers[1]")), "0000002a");

    VDeleteComponent loaded;
    loaded.Load(saved, strings, true);
    ASSERT_EQ(loaded.Followers.count, 2u);
    EXPECT_EQ(loaded.Followers[1], other->GetHandle());

    // A damaged count sizes nothing huge; missing keys leave null handles.
    EZNode damaged;
    damaged.GetOrAddChild(Id("EZNode")).SetText(Id("NumFollowed"), "2000000000");
    VDeleteComponent guarded;
    guarded.Load(damaged, strings, true);
    // The stated two billion entries are cut to at most 4096, and at least one is still made,
    // which stays null for want of a key.
    EXPECT_LE(guarded.Followed.count, 4096u);
    EXPECT_TRUE(guarded.Followed[0].IsNull());
}

TEST_F(DeleteRespawnTest, RemoveTakesTheFirstEntryOfTheSameObject)
{
    VEntity a;
    Handle gone;
    {
        VEntity b;
        // The entity dies at the end of this block, which leaves a handle that was once valid but
        // resolves to nothing.
        gone = b.GetHandle();
    }
    VArray<Handle> handles;
    handles.Add(a.GetHandle());
    handles.Add(gone);
    handles.Add(a.GetHandle());
    // Only the first match goes and the others keep their order: a, gone, a becomes gone, a.
    EntityHandleArray::Remove(handles, a.GetHandle());
    ASSERT_EQ(handles.count, 2u);
    EXPECT_EQ(handles[0], gone);
    EntityHandleArray::Remove(handles, Handle()); // resolves to nothing, as the gone one does
    ASSERT_EQ(handles.count, 1u);
    EXPECT_EQ(handles[0], a.GetHandle());
}

TEST_F(DeleteRespawnTest, RespawnWaitsUntilDeliveryHasUnwound)
{
    VEntity* entity = SpawnEntity<VEntity>(Id("respawn.vdd"));
    ASSERT_NE(entity, nullptr);
    const Handle handle = entity->GetHandle();
    VScriptComponent* script = entity->GetComponent<VScriptComponent>();
    // This value is never saved, so the rebuild has to lose it.
    entity->GetComponent<SaverComponent>()->value = 40;
    // The "respawn" action runs inside the script component's own delivery;
    // the next action of the same binding still runs in a live component.
    FireComponentEvent(script, Id("OnPoke"), script->GetHandle(), Handle());
    // The note comes from the action after the respawn. It proves that the binding ran to its end
    // while the rebuild was still waiting in the queue.
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"after-respawn"}));
    EXPECT_EQ(entity->GetComponent<VScriptComponent>(), script);
    EXPECT_EQ(VRespawnComponent::GetPendingCount(), 1u);

    VRespawnComponent::RunPendingRespawns();
    // The rebuild happens in place: the entity keeps its address and its handle, and only the
    // contents start afresh.
    EXPECT_EQ(handle.Resolve(), entity);
    EXPECT_TRUE(LiveEntityMap::Contains(entity));
    EXPECT_EQ(entity->GetComponent<VRespawnComponent>()->definitionId, Id("respawn.vdd"));
    EXPECT_EQ(entity->GetComponent<SaverComponent>()->value, 2); // nothing saved since the spawn
    EXPECT_EQ(VRespawnComponent::GetPendingCount(), 0u);
}

TEST_F(DeleteRespawnTest, RespawnRestoresAFixedGuidAndRenewsAnAssignedOne)
{
    VEntity* fixed = SpawnEntity<VEntity>(Id("respawn.vdd"));
    VEntity* assigned = SpawnEntity<VEntity>(Id("respawnassign.vdd"));
    ASSERT_TRUE(fixed && assigned);
    fixed->GetComponent<SaverComponent>()->value = 33;
    assigned->GetComponent<SaverComponent>()->value = 44;
    // Both states are saved under the guids of this moment, before either respawn is requested.
    SaveAllEntityStates();
    const uint32_t oldGuid = assigned->GetComponent<VGUIDComponent>()->guid;

    VRespawnComponent::Respawn(fixed->GetComponent<VRespawnComponent>());
    // A second request for an entity already waiting adds nothing, which the single restore below
    // confirms.
    VRespawnComponent::Respawn(fixed->GetComponent<VRespawnComponent>()); // once
    VRespawnComponent::Respawn(assigned->GetComponent<VRespawnComponent>());
    // Deferred commands run first; the rebuilds follow in the same call.
    RunDeferredScriptCommands();
    // The fixed guid is the same after the rebuild, so the saved 33 is found again.
    EXPECT_EQ(fixed->GetComponent<SaverComponent>()->value, 33);
    EXPECT_EQ(fixed->GetComponent<SaverComponent>()->restores, 1);
    const uint32_t newGuid = assigned->GetComponent<VGUIDComponent>()->guid;
    EXPECT_NE(newGuid, oldGuid);
    // The live map has to follow the new guid, or the entity could still be listed under its old
    // one.
    EXPECT_EQ(LiveEntityMap::Get().Find(assigned)->value, newGuid);
    // The 44 was saved under the old guid and is not found under the new one, so the value is
    // again the one from the spawn.
    EXPECT_EQ(assigned->GetComponent<SaverComponent>()->value, 4);
}

TEST_F(DeleteRespawnTest, RespawnWithoutDefinitionDoesNothing)
{
    VEntity loose;
    VRespawnComponent* respawn = loose.GetOrAddComponent<VRespawnComponent>();
    VRespawnComponent::Respawn(respawn);
    VRespawnComponent::Respawn(nullptr);
    // This one has a definition but no entity, the reverse of the case above. Neither they nor a
    // null pointer may enter the queue.
    VRespawnComponent unattached;
    unattached.definitionId = Id("respawn.vdd");
    VRespawnComponent::Respawn(&unattached);
    EXPECT_EQ(VRespawnComponent::GetPendingCount(), 0u);
}

TEST_F(DeleteRespawnTest, ARespawnOfAnEntityDestroyedMeanwhileIsSkipped)
{
    VEntity* entity = SpawnEntity<VEntity>(Id("respawn.vdd"));
    ASSERT_NE(entity, nullptr);
    VRespawnComponent::Respawn(entity->GetComponent<VRespawnComponent>());
    // The request outlives its entity. Running it must neither touch the destroyed object nor
    // bring a new one to life, so the live count ends at zero.
    DestroyEntity(entity);
    VRespawnComponent::RunPendingRespawns();
    EXPECT_EQ(LiveEntityMap::GetCount(), 0);
}

} // namespace
