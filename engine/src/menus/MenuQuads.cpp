// The shared menu quads.
#include "menus/MenuQuads.h"

#include "foundation/HashedString.h"
#include "foundation/VCoreApp.h"
#include "menus/VMenuQuadMaterial.h"
#include "menus/VMenuUnderlayMaterial.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VVertexBufferSet.h"

namespace
{
// One shared quad and its user count. The mesh is made when users goes from 0 to 1 and deleted
// when it returns to 0, so every New call needs exactly one matching Delete call. Element and
// underlay quads each have their own Shared and never affect each other's lifetime.
struct Shared
{
    VMeshRenderable* mesh = nullptr;
    int32_t users = 0;
    // Counts how often the mesh was made; it is not reset when the last user leaves.
    int32_t builds = 0;
};

Shared gElement;
Shared gUnderlay;

// Four corners, whose texture coordinates equal their x and y, form two triangles sharing the
// diagonal between corners 1 and 2. Both run in the same winding order, so they face the same way.
// The mesh carries the material, which DeleteInstance frees separately.
VMeshRenderable* BuildQuad(VMaterialInterface* material)
{
    static const float positions[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    static const float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    static const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    VVertexElement streams[2];
    streams[0] = {positions, 12, kUsagePosition, false};
    streams[1] = {uvs, 8, kUsageTexCoord0, false};
    VVertexBufferSet* set = (new VVertexBufferSet())->Create(streams, 2, 4);
    VIndexBuffer* index = (new VIndexBuffer())->Create(6, indices);
    auto* mesh = new VMeshRenderable(set, index);
    mesh->material = material;
    return mesh;
}

VMeshInstance* NewInstance(Shared& shared, VParamProvider* owner, bool underlay)
{
    // Counts the user even when no renderer exists, so that DeleteInstance balances in either
    // case.
    if (shared.users++ == 0)
    {
        ++shared.builds;
        VMaterialInterface* material = nullptr;
        if (VRenderer::GetExisting() != nullptr)
        {
            // The application may supply the underlay's material; the stock one stands in when
            // there is no application or it returns null.
            if (underlay)
            {
                VCoreApp* app = VCoreApp::GetStored();
                material = app != nullptr ? app->CreateMenuUnderlayMaterial() : nullptr;
                if (material == nullptr)
                {
                    material = new VMenuUnderlayMaterial();
                }
            }
            else
            {
                material = new VMenuQuadMaterial();
            }
            shared.mesh = BuildQuad(material);
        }
        else
        {
            // An empty mesh still marks the quad as existing and gives the instances something to
            // refer to.
            shared.mesh = new VMeshRenderable(nullptr, nullptr);
        }
    }
    auto* instance = new VMeshInstance(shared.mesh);
    instance->SetNext(owner);
    instance->visible = false;
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        const VCoreApp* app = VCoreApp::GetStored();
        HashedString group = HashedString::FromText(underlay ? "__VOST_Menu_Underlay_Group"
                                                             : "__VOST_Default_Title_Screen_Group");
        // A stored application's group names replace the defaults above.
        if (app != nullptr)
        {
            group = underlay ? app->GetMenuUnderlayGroupName() : app->GetTitleScreenGroupName();
        }
        // If the group is not found, the instance is still returned, but it belongs to no group.
        if (VRenderGroup* found = renderer->FindRenderGroup(group))
        {
            found->Add(instance);
        }
    }
    return instance;
}

// Takes the instance out of all groups before deleting it, so that no group keeps a dead pointer.
// A null instance returns early and does not lower the count.
void DeleteInstance(Shared& shared, VMeshInstance* instance)
{
    if (instance == nullptr)
    {
        return;
    }
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        renderer->RemoveFromAllRenderGroups(instance);
    }
    instance->SetNext(nullptr);
    delete instance;
    // The mesh goes only after the last instance that refers to it, and its material first, while
    // the mesh still holds the pointer.
    if (--shared.users == 0 && shared.mesh != nullptr)
    {
        delete shared.mesh->material;
        shared.mesh->material = nullptr;
        shared.mesh->ReleaseGeometry();
        delete shared.mesh;
        shared.mesh = nullptr;
    }
}
} // namespace

namespace menuquads
{
VMeshInstance* NewElementQuad(VParamProvider* owner)
{
    return NewInstance(gElement, owner, false);
}

void DeleteElementQuad(VMeshInstance* instance)
{
    DeleteInstance(gElement, instance);
}

VMeshInstance* NewUnderlayQuad(VParamProvider* owner)
{
    return NewInstance(gUnderlay, owner, true);
}

void DeleteUnderlayQuad(VMeshInstance* instance)
{
    DeleteInstance(gUnderlay, instance);
}

bool ElementQuadExists()
{
    return gElement.mesh != nullptr;
}

bool UnderlayQuadExists()
{
    return gUnderlay.mesh != nullptr;
}

int32_t ElementQuadBuilds()
{
    return gElement.builds;
}

// A 1920 x 1080 screen gives 1.875 across and 1.40625 down, so the two scales can differ. Both are
// set to 1 first, which also covers a screen size of zero.
void MenuUnitsToPixels(float& scaleX, float& scaleY)
{
    scaleX = 1.0f;
    scaleY = 1.0f;
    const VCoreApp* app = VCoreApp::GetStored();
    if (app != nullptr && app->GetScreenWidth() > 0 && app->GetScreenHeight() > 0)
    {
        scaleX = static_cast<float>(app->GetScreenWidth()) / 1024.0f;
        scaleY = static_cast<float>(app->GetScreenHeight()) / 768.0f;
    }
}
} // namespace menuquads
