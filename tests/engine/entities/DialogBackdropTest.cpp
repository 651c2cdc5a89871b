// The dialog backdrop: its three hidden panes in the group, the matrix that
// puts a pane where its rectangle says, the box shape of a pane without
// height, and what goes when it goes.
#include "EntityTestSupport.h"

#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/VDialogBackdrop.h"
#include "entities/VRenderableComponent.h"
#include "foundation/VMatrix.h"
#include "renderer/VDialogBackdropMaterial.h"
#include "renderer/VEffectParam.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VShaderMgr.h"
#include "renderer/VTextureMgr.h"

#include <cmath>
#include <cstring>

using namespace entitytest;

namespace
{
// Keeps what a provider sets.
class CapturedParam : public VEffectParam
{
public:
    explicit CapturedParam(const char* name)
        : VEffectParam(platform::EffectHandle(), Id(name), kFloat, 1, nullptr)
    {
    }
    void SetFloat(float v) override
    {
        value = v;
        set = true;
    }
    void SetMatrix(const platform::Matrix4& m) override
    {
        std::memcpy(matrix.m, m.m, sizeof(matrix.m));
        set = true;
    }
    float value = -99.0f;
    VMatrix matrix;
    bool set = false;
};

class DialogBackdropTest : public EntityTest
{
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        UseGame();
        renderer = VRenderer::GetInstance();
        group = renderer->GetOrCreateRenderGroup(Id("HUD Backdrop Group"));
    }
    void TearDown() override
    {
        EntityTest::TearDown();
        VShaderMgr::DestroyInstance();
        VTextureMgr::DestroyInstance();
        VRenderer::DestroyInstance();
    }

    VRenderer* renderer = nullptr;
    VRenderGroup* group = nullptr;
};

// The pixel of the 256 x 208 view a corner of the quad lands on.
void Corner(const VMatrix& m, float x, float y, float& px, float& py)
{
    const float cx = x * m.m[0][0] + y * m.m[1][0] + m.m[3][0];
    const float cy = x * m.m[0][1] + y * m.m[1][1] + m.m[3][1];
    px = (cx + 1.0f) * 0.5f * 256.0f;
    py = (1.0f - cy) * 0.5f * 208.0f;
}
} // namespace

TEST_F(DialogBackdropTest, ThreeHiddenPanesOfOneQuadJoinTheGroupAndLeaveWithTheBackdrop)
{
    auto* backdrop =
        static_cast<VDialogBackdrop*>(ObjectFactoryList::Create(VDialogBackdrop::StaticTypeId()));
    ASSERT_NE(backdrop, nullptr);
    backdrop->SetupPanes(Id("HUD Backdrop Group"));
    ASSERT_NE(backdrop->PaneMesh, nullptr);
    EXPECT_TRUE(backdrop->PaneMesh->material->IsA(VDialogBackdropMaterial::StaticTypeId()));
    ASSERT_EQ(group->renderables.count, 3u);
    for (const char* name : {"Dialog", "Portrait", "ItemDesc"})
    {
        VRenderableInterface* pane = backdrop->FindPane(Id(name));
        ASSERT_NE(pane, nullptr) << name;
        EXPECT_FALSE(pane->visible) << name;
        EXPECT_EQ(pane->GetRenderable(), backdrop->PaneMesh) << name;
        EXPECT_EQ(pane->GetMaterial(), backdrop->PaneMesh->material) << name;
        EXPECT_EQ(backdrop->PaneRects[Id(name)].Width, 0.0f) << name;
    }
    EXPECT_EQ(backdrop->PaneMesh->instanceCount, 3);
    // A missing group leaves the pane out of every group.
    backdrop->AddPane(Id("No Such Group"), Id("Extra"));
    EXPECT_EQ(group->renderables.count, 3u);
    EXPECT_NE(backdrop->FindPane(Id("Extra")), nullptr);

    // Named, the backdrop is found by the dialog; gone, it is no longer named.
    auto* game = static_cast<VBaseGame*>(VCoreApp::GetStored());
    game->GetNamedObjects().Set(Id(VDialogBackdrop::kEntityName), backdrop);
    EXPECT_EQ(VDialogBackdrop::FindInGame(), backdrop);
    backdrop->GetComponent<VRenderableComponent>()->SetVisible(true);
    EXPECT_TRUE(backdrop->FindPane(Id("Portrait"))->visible);
    delete backdrop;
    EXPECT_EQ(group->renderables.count, 0u);
    EXPECT_EQ(VDialogBackdrop::FindInGame(), nullptr);
    EXPECT_EQ(game->FindNamedObject(Id(VDialogBackdrop::kEntityName)), nullptr);
}

TEST_F(DialogBackdropTest, EachPaneIsDrawnWhereItsRectangleSays)
{
    VDialogBackdrop backdrop;
    backdrop.SetupPanes(Id("HUD Backdrop Group"));
    VRenderableInterface* dialog = backdrop.FindPane(Id("Dialog"));
    VRenderableInterface* portrait = backdrop.FindPane(Id("Portrait"));
    backdrop.PaneRects[Id("Dialog")] = {1.0f, 1.0f, 0.0f, 0.0f};
    backdrop.PaneRects[Id("Portrait")] = {0.5f, 0.25f, 0.25f, 0.5f};
    struct Case
    {
        VRenderableInterface* pane;
        float left, top, right, bottom; // pixels
        float aspect, corner;
    };
    const Case cases[] = {
        {dialog, 0, 0, 256, 208, 256.0f / 208.0f, 8.0f / 208.0f},
        {portrait, 64, 104, 192, 156, 128.0f / 52.0f, 8.0f / 52.0f},
    };
    for (const Case& c : cases)
    {
        CapturedParam wvp("wvpMat");
        // Asked of the pane, as the frame walk asks the instance scope.
        ASSERT_TRUE(c.pane->Provide(&wvp, HashedString(), c.pane));
        float px = 0, py = 0;
        // The half-pixel shift of the view moves every edge by half a pixel.
        Corner(wvp.matrix, -1.0f, 1.0f, px, py);
        EXPECT_NEAR(px, c.left - 0.5f, 1e-3f);
        EXPECT_NEAR(py, c.top - 0.5f, 1e-3f);
        Corner(wvp.matrix, 1.0f, -1.0f, px, py);
        EXPECT_NEAR(px, c.right - 0.5f, 1e-3f);
        EXPECT_NEAR(py, c.bottom - 0.5f, 1e-3f);
        CapturedParam aspect("AspectRatio");
        CapturedParam corner("CornerScale");
        CapturedParam center("CenterScale");
        ASSERT_TRUE(c.pane->Provide(&aspect, HashedString(), c.pane));
        ASSERT_TRUE(c.pane->Provide(&corner, HashedString(), c.pane));
        ASSERT_TRUE(c.pane->Provide(&center, HashedString(), c.pane));
        EXPECT_FLOAT_EQ(aspect.value, c.aspect);
        EXPECT_FLOAT_EQ(corner.value, c.corner);
        EXPECT_EQ(center.value, 3.0f);
    }
    // Other names go down the chain (nothing behind the backdrop here).
    CapturedParam other("MaskColor");
    EXPECT_FALSE(dialog->Provide(&other, HashedString(), dialog));
}

TEST_F(DialogBackdropTest, APaneWithoutHeightHasAFiniteShape)
{
    VDialogBackdrop backdrop;
    backdrop.SetupPanes(Id("HUD Backdrop Group"));
    VRenderableInterface* pane = backdrop.FindPane(Id("ItemDesc"));
    // An opening pane starts as a line of no height; never set, it has no size at all.
    for (VDialogBackdrop::PaneRect r :
         {VDialogBackdrop::PaneRect{0.5f, 0.0f, 0.2f, 0.2f}, VDialogBackdrop::PaneRect{}})
    {
        backdrop.PaneRects[Id("ItemDesc")] = r;
        CapturedParam aspect("AspectRatio");
        CapturedParam corner("CornerScale");
        CapturedParam wvp("wvpMat");
        ASSERT_TRUE(pane->Provide(&aspect, HashedString(), pane));
        ASSERT_TRUE(pane->Provide(&corner, HashedString(), pane));
        ASSERT_TRUE(pane->Provide(&wvp, HashedString(), pane));
        EXPECT_TRUE(std::isfinite(aspect.value));
        EXPECT_TRUE(std::isfinite(corner.value));
        EXPECT_EQ(aspect.value, 0.0f);
        EXPECT_EQ(corner.value, 0.0f);
        float top = 0, bottom = 0, px = 0;
        Corner(wvp.matrix, -1.0f, 1.0f, px, top);
        Corner(wvp.matrix, -1.0f, -1.0f, px, bottom);
        EXPECT_FLOAT_EQ(top, bottom);
    }
}
