/*
 * Checks that the backend starts as Null from the environment and that SetBackendKind overrides
 * it; the second test ends on Null again for whatever runs after it.
 */
#include "platform/Backend.h"

#include <gtest/gtest.h>

// ctest runs every test with VOST_PLATFORM=null.
TEST(Backend, NullChosenFromEnvironment)
{
    EXPECT_EQ(platform::GetBackendKind(), platform::BackendKind::Null);
    EXPECT_TRUE(platform::IsNullBackend());
}

TEST(Backend, ForcedChoiceHolds)
{
    platform::SetBackendKind(platform::BackendKind::Real);
    EXPECT_FALSE(platform::IsNullBackend());
    platform::SetBackendKind(platform::BackendKind::Null);
    EXPECT_TRUE(platform::IsNullBackend());
}
