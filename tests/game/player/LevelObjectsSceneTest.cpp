// Level objects in one room made with the world tools, through the game's
// run loop on the null platform and an input recording: the player opens a
// door that takes the gate away, walks onto a lift and rides it up by
// looking up, walks off the high ledge into a pool (one splash, a slower
// fall), while two crawlers creep round their blocks. Two playbacks see the
// same frames bit for bit.
#include "SceneRun.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"
#include "game/player/CrawlComponent.h"
#include "game/player/SwimComponent.h"
#include "game/world/CampaignBuild.h"

#include "audio/VMultiSynthVoice.h"
#include "audio/VSound.h"
#include "entities/VEntity.h"
#include "entities/VTagComponent.h"
#include "foundation/VCoreApp.h"
#include "foundation/WorldUp.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
constexpr float kRiderSkin = 0.05f;
// The lift's centre at rest in the pit, its step per 1/60 s at 96 units/s.
constexpr float kLiftStart = 164.0f;
constexpr float kLiftStep = 96.0f / 60.0f;
constexpr float kLedgeTop = 96.0f;
// The pool's water starts at x 168; its floor's top is at y 200.
constexpr float kPoolLeft = 168.0f;
constexpr float kPoolFloor = 200.0f;

struct CrawlerFrame
{
    float x = 0.0f;
    float y = 0.0f;
    int32_t side = 0;
};

struct ObjectsFrame
{
    float x = 0.0f;
    float y = 0.0f;
    float vy = 0.0f;
    bool grounded = false;
    bool submerged = false;
    bool splashing = false;
    bool gate = false;
    float liftY = 0.0f;
    // The crawler that clings where it is put, and the one whose definition
    // has it crawling already.
    CrawlerFrame crawlers[2];

    bool operator==(const ObjectsFrame& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

VEntity* Tagged(const char* tag)
{
    VArray<Handle> found;
    VTagComponent::FindTagged(found, HashedString::FromText(tag));
    return found.count != 0 ? dynamic_cast<VEntity*>(found[0].Resolve()) : nullptr;
}

std::vector<ObjectsFrame> TraceObjects(const std::string& folder, bool record, bool& ok)
{
    std::vector<ObjectsFrame> trace;
    // Each run starts with the engine's own up, as a program start does; the
    // room's objects spawn before its player sets the side view's up.
    gWorldUp = VVec3(0.0f, 0.0f, 1.0f);
    SceneScript script;
    script.start = "QuickStart HO_Objects.hdd Objects 0 0";
    script.recordFrames = 420;
    script.held = [](int frame, uint8_t key) {
        switch (key)
        {
        case kKeyRight:
            return (frame >= 10 && frame < 56) || (frame >= 76 && frame < 112) || (frame >= 170 && frame < 230);
        case kKeyUp:
            return (frame >= 62 && frame < 66) || (frame >= 120 && frame < 160);
        default:
            return false;
        }
    };
    script.onFrame = [&trace](int) {
        auto* game = dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
        VEntity* player = game != nullptr ? game->GetPlayerEntity() : nullptr;
        const VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr;
        if (spatial == nullptr)
        {
            return;
        }
        ObjectsFrame f;
        f.x = spatial->Current.position.x;
        f.y = spatial->Current.position.y;
        f.vy = spatial->Current.velocity.y;
        const VPhysicsComponent* physics = player->GetComponent<VPhysicsComponent>();
        f.grounded = physics != nullptr && physics->bGrounded;
        const SwimComponent* swim = player->GetComponent<SwimComponent>();
        f.submerged = swim != nullptr && swim->Submerged;
        VSound* synth = game->GetMultiSynth();
        auto* voice = synth != nullptr ? dynamic_cast<VMultiSynthVoice*>(synth->GetStreamVoice()) : nullptr;
        f.splashing = voice != nullptr && voice->IsPlaying(HashedString::FromText("SplashAudio"));
        f.gate = Tagged("Gate") != nullptr;
        if (VEntity* lift = Tagged("Lift"))
        {
            f.liftY = lift->GetComponent<VSpatialComponent>()->Current.position.y;
        }
        const char* const tags[] = {"Crawler", "Crawling"};
        for (int c = 0; c < 2; ++c)
        {
            if (VEntity* crawler = Tagged(tags[c]))
            {
                f.crawlers[c].x = crawler->GetComponent<VSpatialComponent>()->Current.position.x;
                f.crawlers[c].y = crawler->GetComponent<VSpatialComponent>()->Current.position.y;
                const CrawlComponent* crawl = crawler->GetComponent<CrawlComponent>();
                f.crawlers[c].side = crawl != nullptr && crawl->Crawling ? crawl->Side : 0;
            }
        }
        trace.push_back(f);
    };
    ok = RunScene(script, folder + "/game", folder + "/run.vir", record);
    return trace;
}

// A crawler goes round its block (half size 4, so its centre keeps within 4
// of the block's outline) side after side, clockwise, from the first frame.
void ExpectCrawlsRoundTheBlock(const std::vector<ObjectsFrame>& trace, int crawler, float left, float top,
                               const char* run)
{
    constexpr float size = 16.0f;
    std::vector<int32_t> sides;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        const CrawlerFrame& f = trace[i].crawlers[crawler];
        EXPECT_GE(f.x, left - 4.0f - kRiderSkin) << run << " crawler " << crawler << ", frame " << i;
        EXPECT_LE(f.x, left + size + 4.0f + kRiderSkin) << run << " crawler " << crawler << ", frame " << i;
        EXPECT_GE(f.y, top - 4.0f - kRiderSkin) << run << " crawler " << crawler << ", frame " << i;
        EXPECT_LE(f.y, top + size + 4.0f + kRiderSkin) << run << " crawler " << crawler << ", frame " << i;
        ASSERT_NE(f.side, 0) << run << " crawler " << crawler << ": clinging, frame " << i;
        if (sides.empty() || sides.back() != f.side)
        {
            sides.push_back(f.side);
        }
    }
    ASSERT_GE(sides.size(), 5u) << run << " crawler " << crawler << ": a whole lap";
    for (size_t i = 1; i < sides.size(); ++i)
    {
        EXPECT_EQ(sides[i], sides[i - 1] % 4 + 1)
            << run << " crawler " << crawler << ": the next side clockwise, turn " << i;
    }
}

TEST(LevelObjectsSceneTest, TheDoorTheLiftThePoolAndTheCrawlerInOneRoom)
{
    platformtest::TempFolder folder;
    std::string errors;
    ASSERT_TRUE(worldtest::BuildCampaign(
        {VOST_WORLD_TEST_DIR "/campaign", VOST_TEST_SOURCE_DIR "/rooms", VOST_TEST_SOURCE_DIR "/objects"},
        folder.Path(), errors))
        << errors;
    bool ok = false;
    const std::vector<ObjectsFrame> recorded = TraceObjects(folder.Path(), true, ok);
    ASSERT_TRUE(ok) << "the recording was saved";
    const std::vector<ObjectsFrame> first = TraceObjects(folder.Path(), false, ok);
    ASSERT_TRUE(ok) << "the recording was read";
    const std::vector<ObjectsFrame> second = TraceObjects(folder.Path(), false, ok);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second) << "two playbacks of one recording ran alike";
    ASSERT_FALSE(first.empty());

    // The door: the gate stands until the door is frobbed, and keeps the
    // player (half width 5) off its left side (x 60) until then.
    EXPECT_TRUE(first.front().gate);
    size_t opened = first.size();
    for (size_t i = 0; i < first.size(); ++i)
    {
        if (!first[i].gate)
        {
            opened = i;
            break;
        }
        EXPECT_LE(first[i].x, 55.0f + kRiderSkin) << "held by the gate, frame " << i;
    }
    ASSERT_LT(opened, first.size()) << "the door opened the gate";
    EXPECT_NEAR(first[opened].x, 55.0f, 0.1f) << "frobbed from in front of the gate";
    for (size_t i = opened; i < first.size(); ++i)
    {
        EXPECT_FALSE(first[i].gate) << "the gate stays gone, frame " << i;
    }

    // The lift: still until its rider looks up, then 96 units/s up with the
    // player standing on it, and still again once the rider stops.
    EXPECT_FLOAT_EQ(first.front().liftY, kLiftStart);
    size_t rising = 0;
    float highest = kLiftStart;
    for (size_t i = 1; i < first.size(); ++i)
    {
        const float step = first[i - 1].liftY - first[i].liftY;
        EXPECT_GE(step, -0.001f) << "the lift never sinks, frame " << i;
        if (step > 0.001f)
        {
            ++rising;
            EXPECT_NEAR(step, kLiftStep, 0.01f) << "frame " << i;
            EXPECT_NEAR(first[i].y, first[i].liftY - 12.0f, kRiderSkin) << "the rider stands on the lift, frame " << i;
            EXPECT_TRUE(first[i].grounded) << "frame " << i;
        }
        highest = std::min(highest, first[i].liftY);
    }
    EXPECT_GT(rising, 30u);
    EXPECT_LE(highest, kLedgeTop + 4.0f) << "the lift reached the ledge";

    // The pool: one entry, one splash with it, a slower fall in the water,
    // and the player ends on the pool's floor.
    int entries = 0;
    int splashes = 0;
    size_t entered = first.size();
    float fastestInAir = 0.0f;
    float fastestInWater = 0.0f;
    for (size_t i = 1; i < first.size(); ++i)
    {
        if (first[i].submerged && !first[i - 1].submerged)
        {
            ++entries;
            entered = i;
        }
        splashes += first[i].splashing && !first[i - 1].splashing ? 1 : 0;
        if (first[i].submerged)
        {
            fastestInWater = std::max(fastestInWater, first[i].vy);
        }
        else if (i > opened)
        {
            fastestInAir = std::max(fastestInAir, first[i].vy);
        }
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(splashes, 1);
    ASSERT_LT(entered, first.size());
    EXPECT_TRUE(first[entered].splashing) << "the splash sounds as the player enters";
    EXPECT_GT(first[entered].x, kPoolLeft);
    EXPECT_GT(fastestInWater, 0.0f);
    EXPECT_LT(fastestInWater, fastestInAir) << "the water slows the fall";
    EXPECT_TRUE(first.back().submerged);
    EXPECT_TRUE(first.back().grounded);
    EXPECT_NEAR(first.back().y, kPoolFloor - 8.0f, kRiderSkin);

    // The crawlers: one put beside the block (x 32..48, y 32..48), one on the
    // high block (x 192..208, y 16..32) whose definition has it crawling.
    for (const auto* run : {&recorded, &first})
    {
        const char* name = run == &recorded ? "recorded" : "played back";
        ExpectCrawlsRoundTheBlock(*run, 0, 32.0f, 32.0f, name);
        ExpectCrawlsRoundTheBlock(*run, 1, 192.0f, 16.0f, name);
    }
}
} // namespace
