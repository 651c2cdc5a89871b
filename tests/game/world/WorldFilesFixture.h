// A content folder of files written at test time, read through the stream
// manager, with logging captured and message boxes recorded.
#pragma once

#include "engine/foundation/UserFolder.h"
#include "engine/platform/TempFolder.h"

#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "platform/DebugOutput.h"
#include "platform/null/NullSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace worldtest
{

// Gives each test a fresh log, a stored application that says yes to logging, and a stream manager
// that reads from a temporary folder. A test writes its input with Put, runs the code, and reads
// the outcome through TakeLog and Boxes. SetUp remembers the application stored before and
// TearDown puts it back.
class WorldFilesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VLog::DestroyInstance();
        mPrevious = VCoreApp::GetStored();
        VCoreApp::SetStored(&mApp);
        platform::StartDebugCapture();
        Boxes().Reset();
        VStreamMgr::GetInstance()->AddFolderSource(foundationtest::EngineForm(mContent.Path()).c_str());
    }
    void TearDown() override
    {
        VStreamMgr::DestroyInstance();
        platform::StopDebugCapture();
        // The stored pointer leads to a member of this fixture, so it must be replaced before the
        // fixture is destroyed.
        VCoreApp::SetStored(mPrevious);
        VLog::DestroyInstance();
        Boxes().Reset();
    }

    void Put(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps newline bytes as they are, and the temporary stream closes the file at
        // the end of the statement, before a test reads it.
        std::ofstream(mContent.Path(name), std::ios::binary) << bytes;
    }

    // The log lines so far (the capture starts again).
    std::string TakeLog()
    {
        const std::string text = platform::StopDebugCapture();
        platform::StartDebugCapture();
        return text;
    }

    static platform::NullSystem& Boxes() { return *platform::NullSystem::GetNull(); }

private:
    class LoggingApp : public VCoreApp
    {
    public:
        bool DoLogging() const override { return true; }
    };
    foundationtest::UserFolder mUser;
    platformtest::TempFolder mContent;
    LoggingApp mApp;
    VCoreApp* mPrevious = nullptr;
};

} // namespace worldtest
