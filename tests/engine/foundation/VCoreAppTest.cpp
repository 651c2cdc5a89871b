// The bare application object and the shared application pointer.
#include "NoStoredAppTest.h"
#include "foundation/VCoreApp.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Answers differently from the bare application in each override, so a call through the base
// pointer shows which object replied.
class GameApp : public VCoreApp
{
public:
    const char* GetGameFolderName() const override { return "Test Game"; }
    bool IsCoreApp() const override { return false; }
    bool DoLogging() const override { return mLogging; }
    void SetDoLogging(bool enabled) override { mLogging = enabled; }

private:
    bool mLogging = true;
};

class VCoreAppTest : public NoStoredAppTest
{
};

TEST_F(VCoreAppTest, BareAppAnswers)
{
    VCoreApp* app = VCoreApp::GetInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_STREQ(app->GetConfigFolder(), "Config\\");
    EXPECT_STREQ(app->GetLocalizationFolder(), "Localization\\");
    EXPECT_STREQ(app->GetLogFolder(), "Logs\\");
    EXPECT_STREQ(app->GetGameFolderName(), "VOST Core");
    EXPECT_STREQ(app->GetUserFolderName(), "My Games");
    EXPECT_GT(std::strlen(app->GetCompanyName()), 0u);
    EXPECT_TRUE(app->UseUtf8Text());
    EXPECT_TRUE(app->IsCoreApp());
    EXPECT_FALSE(app->DoLogging());
    // The bare application accepts the call but ignores it, so logging stays off. GameApp, in
    // contrast, stores the flag.
    app->SetDoLogging(true);
    EXPECT_FALSE(app->DoLogging());
    app->Notify();
}

TEST_F(VCoreAppTest, GetInstanceCreatesOnceAndKeepsIt)
{
    VCoreApp* first = VCoreApp::GetInstance();
    EXPECT_EQ(VCoreApp::GetInstance(), first);
    EXPECT_EQ(VCoreApp::GetStored(), first);
}

TEST_F(VCoreAppTest, StoredGameObjectIsReturnedAndNothingIsCreated)
{
    auto* game = new GameApp();
    // From here the shared pointer holds the object, and the test never deletes it;
    // DestroyInstance below ends its use and clears the pointer.
    VCoreApp::SetStored(game);
    EXPECT_EQ(VCoreApp::GetInstance(), game);
    EXPECT_STREQ(VCoreApp::GetInstance()->GetGameFolderName(), "Test Game");
    EXPECT_FALSE(VCoreApp::GetInstance()->IsCoreApp());
    // The derived answers reach callers through the base.
    EXPECT_TRUE(VCoreApp::GetInstance()->DoLogging());
    VCoreApp::DestroyInstance();
    EXPECT_EQ(VCoreApp::GetStored(), nullptr);
}

TEST_F(VCoreAppTest, ExitingWithoutObjectGivesNullAndCreatesNothing)
{
    VCoreApp::SetExiting(true);
    EXPECT_EQ(VCoreApp::GetInstance(), nullptr);
    // GetStored reads the pointer without creating anything, so it can confirm that the
    // GetInstance call before it left nothing behind.
    EXPECT_EQ(VCoreApp::GetStored(), nullptr);
}

TEST_F(VCoreAppTest, ExitingKeepsAnExistingObject)
{
    VCoreApp* app = VCoreApp::GetInstance();
    // The flag blocks only creation. Code running during shutdown still reaches an application
    // object that already exists.
    VCoreApp::SetExiting(true);
    EXPECT_EQ(VCoreApp::GetInstance(), app);
}

TEST_F(VCoreAppTest, HandleRegistryGoneFlag)
{
    // The flag must start cleared, so a test that sets it may not leave it on for this one.
    EXPECT_FALSE(VCoreApp::IsHandleRegistryGone());
    VCoreApp::SetHandleRegistryGone(true);
    EXPECT_TRUE(VCoreApp::IsHandleRegistryGone());
}

} // namespace
