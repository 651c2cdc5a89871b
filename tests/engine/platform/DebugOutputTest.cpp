/*
 * Checks that debug text reaches standard error and the capture byte for byte.
 */
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

namespace
{

TEST(DebugOutput, ReachesStandardErrorUnchanged)
{
    testing::internal::CaptureStderr();
    platform::StartDebugCapture();
    platform::DebugOutput("0001.5000: 100% done\r\n");
    platform::DebugOutput(std::string_view("a\0b", 3));
    std::string kept = platform::StopDebugCapture();
    std::string written = testing::internal::GetCapturedStderr();
    // 22 bytes of text plus 3 with a NUL inside; the percent sign shows that nothing is taken as a
    // format.
    EXPECT_EQ(written, std::string("0001.5000: 100% done\r\na\0b", 25));
    EXPECT_EQ(kept, written);
    platform::DebugOutput("");
    EXPECT_EQ(platform::StopDebugCapture(), "");
}

} // namespace
