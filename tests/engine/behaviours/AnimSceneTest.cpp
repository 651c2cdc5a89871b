// A scene of animated entities run 600 fixed steps on the null platform: a
// thrower whose "Throw" sequence holds a hand attachment and throws knives
// from one of its frames (each costs one of its "Knives"), and a walker,
// animated by its walk cycle, that the knives hit: it plays its hurt
// sequence (which crouches its collision), flashes, is depleted, revived by
// a heal and hit again. The run ends in the same state every time, and the
// saved records of the two restore their state mid-way.
#include "AnimTestSupport.h"

#include "SceneSupport.h"
#include "entities/EntityState.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "entities/VDataComponent.h"
#include "entities/VGUIDComponent.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VTickMgr.h"
#include "physics/SpatialMotion.h"
#include "physics/VCollisionComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpriteComponent.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace animtest;
using healthtest::Notes;

namespace
{
using scenetest::FindByGuid;
using scenetest::GuidOf;
using scenetest::LiveByGuid;

std::string Fixed(float v)
{
    return scenetest::Fixed(v, 4);
}

constexpr float kStep = 1.0f / 60.0f;
constexpr uint32_t kWalkerGuid = 0xB01;
constexpr uint32_t kThrowerGuid = 0xB02;

std::string Text(HashedString name)
{
    return name.IsNone() || name.GetText() == nullptr ? "-" : name.GetText();
}

VVec3 KnifeVelocity(VEntity*, HashedString, VEntity*)
{
    return VVec3(90.0f, 0.0f, 0.0f);
}

void OneKnife(VEntity*, HashedString, HashedString& datum, int32_t& amount)
{
    datum = Id("Knives");
    amount = 1;
}

// What the saved records carry of the walker and the thrower; with all, the
// knives in flight and what lives only in the run (attachments, the body).
std::string Snapshot(bool all)
{
    std::string out;
    std::vector<std::string> knives;
    for (VEntity* e : LiveByGuid())
    {
        const uint32_t guid = GuidOf(e);
        const VSpatialComponent* s = e->GetComponent<VSpatialComponent>();
        if (guid != kWalkerGuid && guid != kThrowerGuid)
        {
            if (all && s != nullptr)
            {
                knives.push_back(Fixed(s->Current.position.x) + "," + Fixed(s->Current.position.y));
            }
            continue;
        }
        out += std::to_string(guid) + ":";
        if (s != nullptr)
        {
            out += " at " + Fixed(s->Current.position.x) + "," + Fixed(s->Current.position.y);
        }
        if (VAnimComponent* anim = e->GetComponent<VAnimComponent>())
        {
            for (const AnimSequence* q : anim->Sequences)
            {
                out += " " + Text(q->Name) + (q->bPlaying ? "+" : "-") + Fixed(q->Position);
            }
            out += " default " + Text(anim->DefaultSeqName);
            if (all)
            {
                out += " frame " + std::to_string(anim->GetCurrentFrameIndex()) + " live " +
                       std::to_string(anim->LiveAttachments.count);
            }
        }
        if (VHealthComponent* h = e->GetComponent<VHealthComponent>())
        {
            out += " health " + Fixed(h->Health) + " hurt " + std::to_string(h->MyHurtState) + " stun " +
                   Fixed(h->RemStunTime);
        }
        if (VSpriteComponent* sprite = e->GetComponent<VSpriteComponent>())
        {
            out += " pal " + Text(sprite->subpaletteOverride);
        }
        if (VDataComponent* data = e->GetComponent<VDataComponent>())
        {
            VDatum knivesLeft;
            out += " knives " +
                   std::to_string(data->GetDatum(Id("Knives"), knivesLeft) ? knivesLeft.AsInt() : -1);
        }
        if (VCollisionComponent* c = e->GetComponent<VCollisionComponent>(); c != nullptr && all)
        {
            out += " body " + Text(c->GetActivePrimitiveName());
        }
        out += "\n";
    }
    std::sort(knives.begin(), knives.end());
    for (const std::string& k : knives)
    {
        out += "knife " + k + "\n";
    }
    return out;
}

class AnimSceneTest : public AnimFixture
{
protected:
    void StartScene()
    {
        walker = SpawnDef("anim_walker");
        thrower = SpawnDef("anim_thrower");
        ASSERT_NE(walker, nullptr);
        ASSERT_NE(thrower, nullptr);
        HookThrower();
    }

    // What another component would add to the thrower's anim hooks.
    void HookThrower()
    {
        VAnimComponent* anim = thrower->GetComponent<VAnimComponent>();
        anim->SpawnVelocityHooks.Add(&KnifeVelocity);
        anim->SpawnCostHooks.Add(&OneKnife);
    }

    void Step(int i)
    {
        game->SetTime(static_cast<float>(i) * kStep);
        if (i % 120 == 30)
        {
            ExecuteScriptCommand("anim Self play Throw", thrower->GetHandle(), Handle());
        }
        if (i % 120 == 60)
        {
            ExecuteScriptCommand("anim Self stop Throw", thrower->GetHandle(), Handle());
        }
        if (depletedAt < 0 && std::count(Notes().begin(), Notes().end(), "walker_depleted") != 0)
        {
            depletedAt = i;
        }
        if (depletedAt >= 0 && i == depletedAt + 12)
        {
            ExecuteScriptCommand("heal Self 2", walker->GetHandle(), Handle());
        }
        VHealthComponent* health = walker->GetComponent<VHealthComponent>();
        walker->GetComponent<VSpatialComponent>()->Current.velocity.x = health->Health > 0.0f ? -6.0f : 0.0f;
        if (health->MyHurtState != 0)
        {
            palettes.insert(Text(walker->GetComponent<VSpriteComponent>()->subpaletteOverride));
        }
        if (walker->GetComponent<VAnimComponent>()->IsSequencePlaying(Id("Hurt")))
        {
            crouched |= walker->GetComponent<VCollisionComponent>()->GetActivePrimitiveName() == Id("Crouch");
        }
        for (VEntity* e : LiveByGuid())
        {
            if (VSpatialComponent* s = e->GetComponent<VSpatialComponent>())
            {
                IntegrateSpatial(s, kStep);
            }
        }
        VTickMgr::GetInstance()->RunPass(kStep, 2);
        game->FinishEntityStep();
    }

    std::string RunScene(int steps)
    {
        StartScene();
        for (int i = 0; i < steps; ++i)
        {
            Step(i);
        }
        return Snapshot(true);
    }

    void Reset()
    {
        DestroyAllEntities();
        VSaveMgr::GetInstance()->Clear();
        Notes().clear();
        palettes.clear();
        crouched = false;
        depletedAt = -1;
    }

    VEntity* walker = nullptr;
    VEntity* thrower = nullptr;
    int depletedAt = -1;
    std::set<std::string> palettes;
    bool crouched = false;
};

int Count(const char* note)
{
    return static_cast<int>(std::count(Notes().begin(), Notes().end(), note));
}

TEST_F(AnimSceneTest, SixHundredStepsEndInTheSameStateEveryRun)
{
    const std::string first = RunScene(600);
    // The scene did what it was set up to do.
    EXPECT_EQ(Count("thrower_released"), 5) << "five throws";
    // A knife may touch twice in the step it hits; the walker's
    // invulnerability refuses the second touch.
    EXPECT_GE(Count("knife_hit"), 3) << "three knives";
    EXPECT_EQ(Count("walker_flinch"), 3) << "three hits";
    EXPECT_EQ(Count("walker_depleted"), 1);
    EXPECT_EQ(Count("walker_revived"), 1);
    EXPECT_EQ(Count("walker_died"), 0);
    EXPECT_GE(palettes.size(), 3u) << "the hurt flash cycles its colours";
    EXPECT_TRUE(crouched) << "the hurt sequence switched the body";
    VHealthComponent* health = walker->GetComponent<VHealthComponent>();
    EXPECT_EQ(health->Health, 1.0f);
    EXPECT_EQ(health->MyHurtState, 0);
    EXPECT_EQ(walker->GetComponent<VSpriteComponent>()->subpaletteOverride, HashedString::None());
    VDatum knives;
    ASSERT_TRUE(thrower->GetComponent<VDataComponent>()->GetDatum(Id("Knives"), knives));
    EXPECT_EQ(knives.AsInt(), 0) << "the throws without a knife cost nothing";
    EXPECT_NE(first.find("Walk+"), std::string::npos) << first;
    Reset();
    const std::string second = RunScene(600);
    EXPECT_EQ(first, second);
}

TEST_F(AnimSceneTest, TheSavedRecordsRestoreTheSameState)
{
    RunScene(200);
    const std::string before = Snapshot(false);
    EXPECT_NE(before.find("hurt 1"), std::string::npos) << before;
    SaveAllEntityStates();
    DestroyAllEntities();
    EXPECT_EQ(LiveCount(), 0);
    walker = SpawnDef("anim_walker");
    thrower = SpawnDef("anim_thrower");
    EXPECT_EQ(Snapshot(false), before);
    // Not the state a fresh spawn has.
    Reset();
    StartScene();
    EXPECT_NE(Snapshot(false), before);
}
} // namespace
