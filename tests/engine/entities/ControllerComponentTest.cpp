// The player and AI controllers and their lookup through the base class.
#include "EntityTestSupport.h"

#include "entities/ComponentRegistry.h"
#include "entities/VAIControllerComponent.h"
#include "entities/VPlayerControllerComponent.h"
#include "input/VInputActionMgr.h"

using namespace entitytest;

namespace
{

// Drives the player and AI controllers through their common base class against a single registered
// action, Player/Jump. The fixture stores a game whose modal flag a test can flip and registers
// the action with the input manager. Set then writes the action's current and previous values by
// hand, and Ask gathers what a controller answers for them. The player's answers depend on both
// the stored game and the action, so both are in place before a test body runs and are taken down
// after it.
class ModalGame : public RecordingGame
{
public:
    bool IsModalUIActive() const override { return modal; }
    bool modal = false;
};

class ControllerComponentTest : public EntityTest
{
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        VCoreApp::SetStored(&game);
        mgr = VInputActionMgr::GetInstance();
        mgr->AddGroup(Id("Player"), false, false, false, false);
        mgr->AddAction(Id("Player"), Id("Jump"), false);
    }
    void TearDown() override
    {
        VInputActionMgr::DestroyInstance();
        // The stored pointer refers to the fixture's own game member, so it is cleared before that
        // member goes away with the test object.
        VCoreApp::SetStored(nullptr);
        EntityTest::TearDown();
    }
    // The action's value now and in the previous update.
    void Set(float value, float previous)
    {
        // Writing straight into the action needs no device and no manager update. Both values stay
        // until the next Set, so a test controls exactly which change the controller sees.
        VInputAction* jump = mgr->GetAction(Id("Player"), Id("Jump"));
        jump->value = value;
        jump->previousValue = previous;
    }
    struct Answers
    {
        float value;
        bool pressed;
        bool released;
        bool held;
        bool wasUp;
    };
    static Answers Ask(VControllerComponent* c)
    {
        const HashedString g = Id("Player");
        const HashedString a = Id("Jump");
        // The result is filled by position, so these calls have to keep the member order of
        // Answers.
        return {c->GetActionValue(g, a), c->IsActionPressed(g, a), c->IsActionReleased(g, a),
                c->IsActionHeld(g, a), c->WasActionUp(g, a)};
    }

    ModalGame game;
    VInputActionMgr* mgr = nullptr;
};

TEST_F(ControllerComponentTest, ThePlayerAsksTheActionsAtHalfway)
{
    VEntity entity;
    VComponent* added = AddComponentByName(&entity, Id("playercontroller"));
    ASSERT_NE(added, nullptr);
    VControllerComponent* controller = entity.GetComponent<VControllerComponent>();
    ASSERT_EQ(controller, added);
    // Pressed and released need a crossing of 0.5 between the two values, while held looks at the
    // current value and wasUp at the previous one. From 0.4 to 0.6 is a press, from 0.6 to 0.4 a
    // release, and from 0.8 to 0.9 just held.
    const struct
    {
        float value;
        float previous;
        Answers expected;
    } cases[] = {
        {0.6f, 0.4f, {0.6f, true, false, true, true}},
        {0.4f, 0.0f, {0.4f, false, false, false, true}}, // pushed, but not past 0.5
        {0.4f, 0.6f, {0.4f, false, true, false, false}},
        {0.9f, 0.8f, {0.9f, false, false, true, false}},
    };
    for (const auto& c : cases)
    {
        Set(c.value, c.previous);
        const Answers got = Ask(controller);
        EXPECT_FLOAT_EQ(got.value, c.expected.value);
        EXPECT_EQ(got.pressed, c.expected.pressed) << c.value << " " << c.previous;
        EXPECT_EQ(got.released, c.expected.released) << c.value << " " << c.previous;
        EXPECT_EQ(got.held, c.expected.held) << c.value << " " << c.previous;
        EXPECT_EQ(got.wasUp, c.expected.wasUp) << c.value << " " << c.previous;
    }
    Set(1.0f, 0.0f);
    EXPECT_TRUE(controller->IsActionPressedRepeat(Id("Player"), Id("Jump")));
}

TEST_F(ControllerComponentTest, AModalInterfaceSilencesThePlayer)
{
    VEntity entity;
    VControllerComponent* controller = entity.GetOrAddComponent<VPlayerControllerComponent>();
    // This would be a fresh press for the player, so the silence below can come only from the
    // modal flag.
    Set(1.0f, 0.0f);
    game.modal = true;
    const Answers got = Ask(controller);
    EXPECT_FLOAT_EQ(got.value, 0.0f);
    EXPECT_FALSE(got.pressed || got.released || got.held || got.wasUp);
    EXPECT_FALSE(controller->IsActionPressedRepeat(Id("Player"), Id("Jump")));
    // The actions themselves still report the press.
    EXPECT_TRUE(mgr->IsPressed(Id("Player"), Id("Jump"), 0.5f));
    // The flag is consulted at each query: the same controller and unchanged action values answer
    // again as soon as it is cleared.
    game.modal = false;
    EXPECT_TRUE(controller->IsActionPressed(Id("Player"), Id("Jump")));
}

TEST_F(ControllerComponentTest, TheAINeverReadsAPress)
{
    VEntity entity;
    ASSERT_NE(AddComponentByName(&entity, Id("AIController")), nullptr);
    VControllerComponent* controller = entity.GetComponent<VControllerComponent>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->IsA(VAIControllerComponent::StaticTypeId()));
    EXPECT_FALSE(controller->IsA(VPlayerControllerComponent::StaticTypeId()));
    // A previous value of 0 makes a fresh press and 1 a held action. The AI even denies wasUp for
    // the 0, where the player would confirm it.
    for (float previous : {0.0f, 1.0f})
    {
        Set(1.0f, previous);
        const Answers got = Ask(controller);
        EXPECT_FLOAT_EQ(got.value, 0.0f);
        EXPECT_FALSE(got.pressed || got.released || got.held || got.wasUp);
        EXPECT_FALSE(controller->IsActionPressedRepeat(Id("Player"), Id("Jump")));
    }
}

TEST_F(ControllerComponentTest, TheBaseClassFindsWhicheverControllerCameFirst)
{
    VEntity entity;
    auto* ai = entity.GetOrAddComponent<VAIControllerComponent>();
    entity.GetOrAddComponent<VPlayerControllerComponent>();
    EXPECT_EQ(entity.GetComponent<VControllerComponent>(), ai);
    // The type test runs upwards only: a derived controller counts as its base, but the base does
    // not count as a derived one.
    EXPECT_TRUE(VPlayerControllerComponent::StaticIsA(VControllerComponent::StaticTypeId()));
    EXPECT_TRUE(VControllerComponent::StaticIsA(VSerialComponent::StaticTypeId()));
    EXPECT_FALSE(VControllerComponent::StaticIsA(VAIControllerComponent::StaticTypeId()));
}

} // namespace
