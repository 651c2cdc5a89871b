// VScriptComponent ("Script", "Scripts", "Scripted", "Scripting"): script
// blocks of an entity.
//
// Every node Load is given is gathered into Script (children appended,
// values replaced by name). The blocks the engine reads: "OnLoad" (delivered
// each time the component is loaded, so twice for an entity restored from
// the save data), "OnFullyLoaded" (when the spawn is complete) and "PostLoad"
// (in the post-spawn step) — the last two skipped when their "WithSerial"
// differs from whether the entity was restored — and "Function" blocks run
// by name. Blocks are walked as copies, so a block may load the component
// again without disturbing the walk. It saves nothing.
#pragma once

#include "entities/VSerialComponent.h"

class VScriptComponent : public VSerialComponent
{
    VOST_RTTI(VScriptComponent, VSerialComponent)

public:
    VScriptComponent();

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    static void FireOnLoad(VScriptComponent* component, Handle context, Handle other);
    static void FireOnFullyLoaded(VScriptComponent* component, Handle context, Handle other, bool restored);
    // Runs every "Function" whose "Name" equals the name ignoring case.
    static void CallFunction(VScriptComponent* component, const VString& name, Handle context, Handle other);
    static void RunMessages(Handle context, Handle other, VScriptComponent* component, const EZNode& node);

    EZNode Script;
};
