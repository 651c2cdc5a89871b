// Fuzz target: a dialog provider's definition (XML text, or a ".vdd"
// document), loaded and talked through: every page advanced with each
// option in turn, cancels, typing and the close, with the engine's script
// words (so actions may start dialogs, change datums and defer commands).
#include "behaviours/DialogRegistration.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogProviderComponent.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/ExpressionLexer.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptCommands.h"
#include "entities/ScriptConditions.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/VCoreApp.h"
#include "foundation/XmlNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
void SetUpOnce()
{
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    ExpressionLexer::InitOperatorTable();
    ObjectFactoryList::Register(&CreateObjectByTypeId);
    ComponentFactoryList::Register(&AddComponentByName);
    CommandHandlerList::Register(&DispatchEngineCommand);
    ConditionHandlerList::Register(&DispatchEngineCondition);
    RegisterDialogComponents();
}

EZNode ReadDefinition(const uint8_t* data, size_t size)
{
    EZNode node;
    if (size > 0 && data[0] == '<')
    {
        VArray<XmlNode*> list;
        XmlNode::ParseText(list, reinterpret_cast<const char*>(data), static_cast<int32_t>(size), nullptr);
        EZNode root;
        EZNode::FromXml(root, list);
        XmlNode::DestroyList(list);
        if (root.GetChildCount() > 0)
        {
            node = root.GetChild(0);
        }
        return node;
    }
    EZNode::ReadDocument(data, size, node);
    return node;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    SetUpOnce();
    const EZNode definition = ReadDefinition(data, size);
    {
        auto npc = std::make_unique<VEntity>();
        auto hero = std::make_unique<VEntity>();
        VDataComponent* npcData = npc->GetOrAddComponent<VDataComponent>();
        npcData->AddDatum(HashedString::FromText("Coins"));
        npcData->SetDatum(HashedString::FromText("Coins"), VDatum(int32_t(7)));
        VDialogProviderComponent* provider = npc->GetOrAddComponent<VDialogProviderComponent>();
        VDialogConsumerComponent* consumer = hero->GetOrAddComponent<VDialogConsumerComponent>();
        VArray<VString> strings;
        provider->Load(definition, strings, false);
        provider->Consumer = consumer->GetHandle();
        provider->ResetDialog();
        consumer->AttachProvider(provider);
        for (int32_t step = 0; step < 64 && consumer->IsBusy(); ++step)
        {
            for (int32_t tick = 0; tick < 4; ++tick)
            {
                consumer->UpdateTalky(0.05f);
                consumer->Update();
            }
            consumer->MoveSelection(step);
            if (step % 5 == 4 && consumer->CanCancel())
            {
                consumer->Cancel();
            }
            else if (consumer->CanContinue())
            {
                consumer->Continue(step % 2 == 0);
            }
        }
        for (int32_t tick = 0; tick < 4; ++tick)
        {
            consumer->UpdateTalky(0.05f);
            consumer->Update();
        }
        consumer->CloseDialog();
        provider->FreeTrees();
        provider->Load(definition, strings, false);
        provider->ResetDialog();
    }
    GetDeferredCommandQueue().Clear();
    VCoreApp::DestroyInstance();
    return 0;
}
