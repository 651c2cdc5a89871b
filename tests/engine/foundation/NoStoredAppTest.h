// A fixture whose tests start and end with no application stored: a log line
// of an earlier test in the same process may have left a bare one.
#pragma once

#include "foundation/VCoreApp.h"

#include <gtest/gtest.h>

class NoStoredAppTest : public ::testing::Test
{
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

private:
    static void Clear()
    {
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        VCoreApp::SetHandleRegistryGone(false);
    }
};
