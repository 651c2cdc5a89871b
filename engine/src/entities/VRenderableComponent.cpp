// VRenderableComponent: owned renderables, visibility and its saved flag.
#include "entities/VRenderableComponent.h"

#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"

namespace
{
// Visibility is held in two places, the component's flag and the visible flag of each non-null
// renderable in the map, and SetVisible writes both. Load reads only the component's flag;
// PostSpawn then pushes it onto the renderables that are in the map by that time. A renderable
// stored later keeps its own flag until SetVisible runs again. Teardown has one path, Unregister,
// whose two callers differ just in whether the renderables are deleted.
HashedString PreservedVisKey()
{
    static const HashedString key = HashedString::FromText("bPreservedVis");
    return key;
}
} // namespace

VRenderableComponent::~VRenderableComponent()
{
    ClearRenderables();
}

void VRenderableComponent::SetVisible(bool visible)
{
    bPreservedVis = visible;
    for (auto it = Renderables.Begin(); it.IsValid(); it.Next())
    {
        // A name may be stored with a null renderable; the walks over the map pass over such
        // entries.
        if (it.node->value != nullptr)
        {
            it.node->value->visible = visible;
        }
    }
}

bool VRenderableComponent::IsAnyRenderableVisible() const
{
    for (auto it = Renderables.Begin(); it.IsValid(); it.Next())
    {
        if (it.node->value != nullptr && it.node->value->visible)
        {
            return true;
        }
    }
    return false;
}

VRenderableInterface* VRenderableComponent::FindRenderable(HashedString name) const
{
    const auto* found = Renderables.Find(name);
    // Null for an unknown name and for a name stored with null alike.
    return found != nullptr ? found->value : nullptr;
}

void VRenderableComponent::Unregister(bool deleteThem)
{
    // Without a renderer there are no groups to leave, but deleting and clearing still go ahead.
    VRenderer* renderer = VRenderer::GetExisting();
    for (auto it = Renderables.Begin(); it.IsValid(); it.Next())
    {
        VRenderableInterface* renderable = it.node->value;
        if (renderable == nullptr)
        {
            continue;
        }
        if (renderer != nullptr)
        {
            // Has to come before the delete, or a group could be left holding a pointer to a
            // deleted renderable.
            renderer->RemoveFromAllRenderGroups(renderable);
        }
        if (deleteThem)
        {
            delete renderable;
        }
    }
    // Done in both modes: after DestroyRenderables the destructor finds an empty map and leaves
    // the creator's renderables alone.
    Renderables.Clear();
}

void VRenderableComponent::ClearRenderables()
{
    Unregister(true);
}

void VRenderableComponent::DestroyRenderables()
{
    Unregister(false);
}

void VRenderableComponent::RefreshAll()
{
    for (auto it = Renderables.Begin(); it.IsValid(); it.Next())
    {
        VRenderableInterface* renderable = it.node->value;
        if (renderable == nullptr)
        {
            continue;
        }
        if (VMaterialInterface* material = renderable->GetMaterial())
        {
            material->UnbindTextures();
        }
    }
}

void VRenderableComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    EZNodeReadBool(node, PreservedVisKey(), bPreservedVis);
}

void VRenderableComponent::PostSpawn(Handle, bool)
{
    SetVisible(bPreservedVis);
}

HashedString VRenderableComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Renderable");
    return name;
}

void VRenderableComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteBool(node, PreservedVisKey(), bPreservedVis);
}

void VRenderableComponent::HideOnKill(VEntity* entity)
{
    if (VRenderableComponent* renderable = ObjectCast<VRenderableComponent>(entity))
    {
        // Goes through SetVisible, so the hidden state also reaches bPreservedVis and a save made
        // after the kill records false.
        renderable->SetVisible(false);
    }
}
