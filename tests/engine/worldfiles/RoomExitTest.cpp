// The flag byte of a stored exit.
#include "worldfiles/RoomExit.h"

#include <gtest/gtest.h>

namespace
{

TEST(RoomExitTest, TheFlagByteHoldsOneBitPerPartAndOption)
{
    RoomExit exit;
    EXPECT_EQ(exit.GetFlags(), 0);
    exit.HasRoom = true;
    exit.Options[3] = true;
    // 0x81 is 0x01 + 0x80, one bit for each value set so far. The three parts and three options
    // below fill the other six.
    EXPECT_EQ(exit.GetFlags(), 0x81);
    exit.HasMap = exit.HasEntry = exit.HasOffset = true;
    exit.Options[0] = exit.Options[1] = exit.Options[2] = true;
    EXPECT_EQ(exit.GetFlags(), 0xFF);
}

} // namespace
