// Backdrop quads: the offset matrix, the shaded colours, "wvpMat" and the
// depth quad's ownership of its material.
#include "foundation/VCoreApp.h"
#include "foundation/VMatrix.h"
#include "renderer/VBackdropQuad.h"
#include "renderer/VDepthBackdropQuad.h"
#include "renderer/VEffectParam.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VPopupBackdropMaterial.h"
#include "renderer/VShaderMgr.h"
#include "renderer/VTextureMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Stands in for an effect parameter and keeps what it was given. The counter tells "answered" from
// "left alone", which the matrix alone could not show.
class RecordingParam : public VEffectParam
{
public:
    explicit RecordingParam(const char* name)
        : VEffectParam(platform::EffectHandle(), HashedString::FromText(name), kMatrix, 1, nullptr)
    {
    }
    void SetMatrix(const platform::Matrix4& value) override
    {
        last = value;
        ++sets;
    }
    platform::Matrix4 last;
    int sets = 0;
};

// Sits behind the quad as its next provider. It claims each request it gets, so the chain ends
// here and asked shows whether the quad passed a name on.
class Fallback : public VParamProvider
{
public:
    bool Provide(VEffectParam*, HashedString, VParamProvider*) override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

// y of the point (x, y, 0) through the row-vector matrix.
float MapY(const VMatrix& m, float x, float y)
{
    // The z term is left out because z is 0. The translation comes from row 3, as it does for row
    // vectors.
    return x * m.m[0][1] + y * m.m[1][1] + m.m[3][1];
}

TEST(BackdropQuadTest, SetOffsetOneMapsTheQuadsYRangeOntoZeroToMinusOne)
{
    VBackdropQuad quad;
    EXPECT_FLOAT_EQ(MapY(quad.GetOffset(), 1.0f, 1.0f), 1.0f) << "identity at first";
    quad.SetOffset(1.0f);
    EXPECT_FLOAT_EQ(MapY(quad.GetOffset(), -1.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(MapY(quad.GetOffset(), 1.0f, 1.0f), -1.0f);
    EXPECT_FLOAT_EQ(quad.GetOffset().m[2][2], 0.0f);
    EXPECT_FLOAT_EQ(quad.GetOffset().m[3][3], 1.0f);
    // A second call replaces the first offset and does not build on it: y = 1 lands on minus the
    // new offset, -0.5, just as it landed on -1 for an offset of 1.
    quad.SetOffset(0.5f);
    EXPECT_FLOAT_EQ(MapY(quad.GetOffset(), 0.0f, 1.0f), -0.5f);
}

TEST(BackdropQuadTest, TheShadedQuadKeepsItsPositionsAndChangesOnlyItsColours)
{
    VBackdropQuad plain;
    std::unique_ptr<VBackdropQuad> shaded(VBackdropQuad::VBackdropQuad_Shaded());
    // Compared byte for byte, so even a 0 against a -0 would count as a change.
    EXPECT_EQ(std::memcmp(plain.positions, shaded->positions, sizeof plain.positions), 0);
    const uint32_t plainColours[4] = {0xFF000000u, 0xC0000000u, 0xFF202020u, 0xC0202020u};
    const uint32_t shadedColours[4] = {0x80000000u, 0x80000000u, 0xC0000000u, 0xC0000000u};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(plain.colors[i], plainColours[i]) << i;
        EXPECT_EQ(shaded->colors[i], shadedColours[i]) << i;
    }
}

TEST(BackdropQuadTest, ItAnswersWvpMatWithItsOffsetAndPassesOtherNamesOn)
{
    VBackdropQuad quad;
    Fallback next;
    quad.SetNext(&next);
    quad.SetOffset(1.0f);
    RecordingParam wvp("wvpMat");
    EXPECT_TRUE(quad.Provide(&wvp, HashedString(), &quad));
    EXPECT_EQ(wvp.sets, 1);
    // Flat index 5 is row 1, column 1, the y scale, which is -1 for an offset of 1.
    EXPECT_FLOAT_EQ(wvp.last.m[5], -1.0f);
    EXPECT_EQ(next.asked, 0);
    RecordingParam other("worldMat");
    quad.Provide(&other, HashedString(), &quad);
    EXPECT_EQ(other.sets, 0);
    EXPECT_EQ(next.asked, 1);
}

// Kept outside the class because it has to be read after the material is gone. The test zeroes it
// first, so that a repeated run in one process starts from 0 again.
int gDeleted = 0;
class CountingMaterial : public VMaterialInterface
{
public:
    ~CountingMaterial() override { ++gDeleted; }
};

TEST(BackdropQuadTest, TheDepthQuadDeletesItsMaterialAndThePopupFormMakesThePopupMaterial)
{
    gDeleted = 0;
    {
        // The quad takes over the raw pointer, so the test must not delete it. The inner block
        // ends the quad's life before the counter is read.
        VDepthBackdropQuad quad(new CountingMaterial());
    }
    EXPECT_EQ(gDeleted, 1);
    std::unique_ptr<VDepthBackdropQuad> popup(VDepthBackdropQuad::CreatePopup());
    ASSERT_NE(popup->material, nullptr);
    EXPECT_TRUE(popup->material->IsA(VPopupBackdropMaterial::StaticTypeId()));
    const HashedString effect = HashedString::FromText("Popup Backdrop Shader");
    EXPECT_EQ(VShaderMgr::GetInstance()->GetCount(effect), 1) << "the popup material holds its effect";
    popup.reset();
    EXPECT_EQ(VShaderMgr::GetInstance()->GetCount(effect), 0) << "and gives it back with the quad";
    // There is no fixture to clean up here, so the test destroys the singletons itself. That has
    // to follow popup.reset() and the count above, which still need the shader manager.
    VShaderMgr::DestroyInstance();
    VTextureMgr::DestroyInstance();
    VCoreApp::DestroyInstance(); // made by the log line of the missing effect file
}
} // namespace
