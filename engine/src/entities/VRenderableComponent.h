// VRenderableComponent ("Renderable", "Render"): the entity's renderables by
// name, and their visibility, switched together.
//
// Code that stores a renderable under a name id hands it over: the component
// deletes it with itself (ClearRenderables); a creator that keeps its
// renderables empties the map with DestroyRenderables before they go.
// Saved state: the typed bool "bPreservedVis", always written, so a
// component hidden in its definition and shown when saved comes back shown.
// Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/HashedString.h"
#include "foundation/VMap.h"

class VRenderableInterface;

class VRenderableComponent : public VSerialComponent
{
    VOST_RTTI(VRenderableComponent, VSerialComponent)

public:
    ~VRenderableComponent() override;

    // The flag, and the visible flag of every renderable.
    void SetVisible(bool visible);
    // At least one renderable is visible (the component's flag aside); false
    // for an empty map.
    bool IsAnyRenderableVisible() const;
    VRenderableInterface* FindRenderable(HashedString name) const;
    // Takes every renderable out of every render group and deletes it, in
    // ascending name-id order; the map ends empty.
    void ClearRenderables();
    // The same without deleting: the renderables belong to their creator.
    void DestroyRenderables();
    // Unbinds the textures of every renderable's material.
    void RefreshAll();

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // A killed entity stops being drawn: the kill hook that hides it.
    static void HideOnKill(VEntity* entity);

    VMap<HashedString, VRenderableInterface*> Renderables;
    bool bPreservedVis = true;

private:
    void Unregister(bool deleteThem);
};
