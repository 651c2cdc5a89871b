// A parameterised test whose cases each run the whole program once on the
// null platform in a user folder of their own.
#pragma once

#include "WholeProgramStart.h"

#include "engine/foundation/UserFolder.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace menustest
{

template <class Case>
class WholeProgramFixture : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        before = std::filesystem::current_path();
        platform::NullSystem::GetNull()->Reset();
        platform::NullInput::Get().Reset();
    }
    void TearDown() override { EndWholeProgramRun(before); }

    std::filesystem::path before;
    foundationtest::UserFolder user;
};

} // namespace menustest
