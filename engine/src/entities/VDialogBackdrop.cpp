// VDialogBackdrop: its panes and what they are drawn with.
#include "entities/VDialogBackdrop.h"

#include "entities/ObjectCast.h"
#include "entities/VRenderableComponent.h"
#include "foundation/VCoreApp.h"
#include "foundation/VMatrix.h"
#include "renderer/VDialogBackdropMaterial.h"
#include "renderer/VEffectParam.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VVertexBufferSet.h"
#include "shell/VBaseGame.h"

#include <cstring>

namespace
{
// Draws the dialog panes as instances of one shared quad and works out their shader parameters.
// AddPane makes an instance per name and enters it in the renderables, PaneByProvider and
// PaneRects, which must stay in step. When an instance is drawn, Provide receives it as the
// origin, goes from instance to name to rectangle, and derives matrix and box shape from that.
// Changing a PaneRect is therefore enough to move a pane. The instances must be gone before the
// shared quad is freed.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

struct Names
{
    HashedString wvpMat = Id("wvpMat");
    HashedString aspect = Id("AspectRatio");
    HashedString cornerScale = Id("CornerScale");
    HashedString centerScale = Id("CenterScale");
};

// Hashed once, on the first call, since Provide asks for these names for every parameter it is
// given.
const Names& N()
{
    static const Names names;
    return names;
}

// Corners in the order top left, top right, bottom left, bottom right, spanning -1 to 1. The
// texture coordinates follow the same order with v growing downwards, so (-1, 1) takes (0, 0).
constexpr float kPositions[12] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
constexpr float kTexCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};

VMeshRenderable* NewPaneQuad()
{
    VVertexElement elements[2];
    elements[0] = {kPositions, 12, kUsagePosition, false};
    elements[1] = {kTexCoords, 8, kUsageTexCoord0, false};
    // Two triangles that share the edge between corners 1 and 2.
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    auto* quad = new VMeshRenderable((new VVertexBufferSet())->Create(elements, 2, 4),
                                     (new VIndexBuffer())->Create(6, indices));
    quad->material = new VDialogBackdropMaterial();
    quad->visible = true;
    return quad;
}

void SetMatrix(VEffectParam* binding, const VMatrix& m)
{
    platform::Matrix4 out;
    // A raw copy: both matrix types must keep their elements in the same order.
    std::memcpy(out.m, m.m, sizeof(out.m));
    binding->SetMatrix(out);
}
} // namespace

VDialogBackdrop::~VDialogBackdrop()
{
    // The panes go first, because each is an instance of PaneMesh, which is deleted below.
    if (VRenderableComponent* renderables = GetComponent<VRenderableComponent>())
    {
        renderables->ClearRenderables();
    }
    if (PaneMesh != nullptr)
    {
        if (VRenderer* renderer = VRenderer::GetExisting())
        {
            renderer->RemoveFromAllRenderGroups(PaneMesh);
        }
        delete PaneMesh->material;
        // Cleared so that the mesh's own teardown cannot reach the deleted material.
        PaneMesh->material = nullptr;
        PaneMesh->ReleaseGeometry();
        delete PaneMesh;
        PaneMesh = nullptr;
    }
    PaneByProvider.Clear();
    PaneRects.Clear();
    // The game's map must not keep a pointer to a backdrop that is gone.
    if (VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored()))
    {
        VMap<HashedString, VRTTIBase*>& named = game->GetNamedObjects();
        // Keys are gathered first, because erasing inside the loop could remove the node the
        // iterator stands on. The search goes by value, so the backdrop is dropped under every
        // name it was entered with.
        VArray<HashedString> stale;
        for (auto it = named.Begin(); it.IsValid(); it.Next())
        {
            if (it.node->value == this)
            {
                stale.Add(it.node->key);
            }
        }
        for (HashedString key : stale)
        {
            named.Erase(key);
        }
    }
}

void VDialogBackdrop::SetupPanes(HashedString renderGroup)
{
    GetOrAddComponent<VRenderableComponent>();
    if (PaneMesh == nullptr)
    {
        PaneMesh = NewPaneQuad();
    }
    AddPane(renderGroup, Id("Dialog"));
    AddPane(renderGroup, Id("Portrait"));
    AddPane(renderGroup, Id("ItemDesc"));
}

void VDialogBackdrop::AddPane(HashedString renderGroup, HashedString paneName)
{
    // Lets AddPane be called without SetupPanes before it.
    if (PaneMesh == nullptr)
    {
        PaneMesh = NewPaneQuad();
    }
    VRenderableComponent* renderables = GetOrAddComponent<VRenderableComponent>();
    auto* pane = new VMeshInstance(PaneMesh);
    // Puts this entity behind the instance in the provider chain, so that Provide below can answer
    // for the pane.
    pane->SetNext(this);
    pane->visible = false;
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        if (VRenderGroup* group = renderer->FindRenderGroup(renderGroup))
        {
            group->Add(pane);
        }
    }
    // A second pane of the same name replaces the first.
    if (VRenderableInterface* old = renderables->FindRenderable(paneName))
    {
        if (VRenderer* renderer = VRenderer::GetExisting())
        {
            renderer->RemoveFromAllRenderGroups(old);
        }
        // Must not outlive the pane: a later instance could get the same address and would be
        // taken for the old one.
        PaneByProvider.Erase(old);
        delete old;
    }
    renderables->Renderables.Set(paneName, pane);
    PaneByProvider.Set(pane, paneName);
    // A replaced pane starts again at zero size too.
    PaneRects.Set(paneName, PaneRect());
}

VRenderableInterface* VDialogBackdrop::FindPane(HashedString paneName) const
{
    // The component lookup is not const because it may store an alias in the entity's component
    // map.
    const VRenderableComponent* renderables =
        const_cast<VDialogBackdrop*>(this)->GetComponent<VRenderableComponent>();
    return renderables != nullptr ? renderables->FindRenderable(paneName) : nullptr;
}

bool VDialogBackdrop::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    const bool known = binding->name == n.wvpMat || binding->name == n.aspect ||
                       binding->name == n.cornerScale || binding->name == n.centerScale;
    if (!known)
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    // Stays all zero when the origin is not one of the panes; the quad then shrinks to nothing.
    PaneRect r;
    if (const auto* pane = PaneByProvider.Find(origin))
    {
        r = PaneRects[pane->value];
    }
    // Height in game-view pixels. A pane 0.5 wide and 0.25 high gives 52, hence an aspect of 128 /
    // 52, about 2.46, and a corner scale of 8 / 52, about 0.15.
    const float pixelHeight = r.Height * kScreenHeight;
    if (binding->name == n.wvpMat)
    {
        VMatrix s;
        VMatrix t3;
        VMatrix t2;
        VMatrix t1;
        // Scale, move to the top left corner, then move by Left and Top. With width 0.5, height
        // 0.25, left 0.25 and top 0.5, x runs from -0.5 to 0.5 after scaling, -1 to 0 after t3 and
        // -0.5 to 0.5 after t2; y ends between 0 and -0.5. The screen is 2 units wide, so that is
        // a quarter to three quarters across.
        VMatrix::Scaling(s, VVec3(r.Width, r.Height, 1.0f));
        VMatrix::Translation(t3, VVec3(r.Width - 1.0f, 1.0f - r.Height, 0.0f));
        VMatrix::Translation(t2, VVec3(2.0f * r.Left, -2.0f * r.Top, 0.0f));
        // Half a game-view pixel to the left and up, as one pixel is 2 / 256 by 2 / 208 in these
        // units.
        VMatrix::Translation(t1, VVec3(-1.0f / kScreenWidth, 1.0f / kScreenHeight, 0.0f));
        VMatrix m;
        VMatrix::Multiply(m, s, t3);
        VMatrix::Multiply(m, m, t2);
        VMatrix::Multiply(m, m, t1);
        SetMatrix(binding, m);
    }
    else if (binding->name == n.aspect)
    {
        // A pane without height (the first frames of an opening) has no shape.
        binding->SetFloat(pixelHeight > 0.0f ? r.Width * kScreenWidth / pixelHeight : 0.0f);
    }
    else if (binding->name == n.cornerScale)
    {
        binding->SetFloat(pixelHeight > 0.0f ? 8.0f / pixelHeight : 0.0f);
    }
    else
    {
        binding->SetFloat(3.0f);
    }
    return true;
}

VDialogBackdrop* VDialogBackdrop::FindInGame()
{
    // Gives null when no application is stored or the stored one is not a VBaseGame.
    VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
    return game != nullptr ? CheckedCast<VDialogBackdrop>(game->FindNamedObject(Id(kEntityName))) : nullptr;
}
