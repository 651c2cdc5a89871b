// The table indices the renderer reads from the configuration stay in range.
#include "renderer/RendererSettings.h"
#include "foundation/HashedString.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Feeds valid and out-of-range integers into registered configuration variables and checks that
// both index readers answer 0 for whatever lies outside their range. The variables live in the
// VConfigVarMgr singleton, which TearDown destroys so that no registration reaches the next test.
class RendererSettingsTest : public ::testing::Test
{
protected:
    void TearDown() override { VConfigVarMgr::DestroyInstance(); }
};
} // namespace

TEST_F(RendererSettingsTest, TateAndColourBlindTypeAreBounded)
{
    EXPECT_EQ(ReadTateIndex(), 0); // not registered
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    mgr->RegisterInt(HashedString::FromText("Video"), HashedString::FromText("Tate"), 0);
    mgr->RegisterInt(HashedString::FromText("Accessibility"), HashedString::FromText("ColorBlindType"), 0);
    VConfigVar* tate = mgr->GetVar(HashedString::FromText("Video"), HashedString::FromText("Tate"));
    VConfigVar* type =
        mgr->GetVar(HashedString::FromText("Accessibility"), HashedString::FromText("ColorBlindType"));
    struct Case
    {
        int32_t value, tate, type;
    };
    // The two upper bounds differ: 4 is valid for the type but not for Tate, whose last index is
    // 3. Values outside become 0, not the nearest bound, so 5 gives 0 and not 4.
    const Case cases[] = {{0, 0, 0},  {3, 3, 3},       {4, 0, 4},      {5, 0, 0},
                          {-1, 0, 0}, {INT_MIN, 0, 0}, {INT_MAX, 0, 0}};
    for (const Case& c : cases)
    {
        tate->value.i = c.value;
        type->value.i = c.value;
        EXPECT_EQ(ReadTateIndex(), c.tate) << c.value;
        EXPECT_EQ(ReadColorBlindTypeIndex(), c.type) << c.value;
    }
}
