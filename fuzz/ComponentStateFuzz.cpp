// Fuzz target: one element (as XML) read as the definition and as the saved
// record of the spawn, handler, frob, collect and checkpoint components,
// which are then used and saved again. Whatever the text, a spawner's saved
// list stays bounded and every checkpoint hint kept is a plain name.
#include "entities/VCheckpointComponent.h"
#include "entities/VCollectComponent.h"
#include "entities/VEntity.h"
#include "entities/VHandlerComponent.h"
#include "entities/VRNGComponent.h"
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"
#include "physics/VFrobComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpawnComponent.h"

#include "ExactCopy.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);
    VArray<VString> strings;
    {
        VEntity entity;
        entity.GetOrAddComponent<VSpatialComponent>();
        entity.GetOrAddComponent<VRNGComponent>();
        VSpawnComponent* spawn = entity.GetOrAddComponent<VSpawnComponent>();
        spawn->Load(root, strings, false);
        spawn->Load(root, strings, true);
        if (spawn->Spawned.count > (1u << 16))
        {
            __builtin_trap();
        }
        // No definitions are served, so a template from the text spawns nothing.
        spawn->Tick(0.5f, 2);
        spawn->CanSpawn(1);
        spawn->RandomOffset(1.0f, 2.0f);
        spawn->SpawnVelocity();
        VSpawnComponent::CompareSpawnPoints(entity.GetHandle(), entity.GetHandle(), &spawn->Rules);
        EZNode saved;
        spawn->Save(saved, strings);

        VHandlerComponent* handler = entity.GetOrAddComponent<VHandlerComponent>();
        handler->Load(root, strings, false);
        handler->Load(root, strings, true);
        handler->GetEffectiveHandler();
        handler->SetHandler(handler->MyHandler);
        handler->Save(saved, strings);

        VFrobComponent* frob = entity.GetOrAddComponent<VFrobComponent>();
        frob->Load(root, strings, false);
        frob->Load(root, strings, true);
        frob->FindTarget();
        frob->Save(saved, strings);

        entity.GetOrAddComponent<VCollectComponent>()->Load(root, strings, false);

        VCheckpointComponent* checkpoint = entity.GetOrAddComponent<VCheckpointComponent>();
        checkpoint->Load(root, strings, false);
        for (const VString& hint : checkpoint->Hints)
        {
            if (!VCheckpointComponent::IsPlainHint(hint))
            {
                __builtin_trap();
            }
        }
    }
    return 0;
}
