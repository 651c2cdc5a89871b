// Test support of the dialog tests.
#include "DialogTestSupport.h"

#include "behaviours/DialogRegistration.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/ExpressionLexer.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptConditions.h"
#include "foundation/VArray.h"
#include "foundation/XmlNode.h"

namespace dialogtest
{

// Ignores the file and joins the two names, so "Sec" and "Key" give "Sec.Key". A name without text
// counts as empty, but the dot stays.
VString CueGame::ResolveCampaignString(const VString&, HashedString section, HashedString key) const
{
    const char* s = section.GetText();
    const char* k = key.GetText();
    return VString(s != nullptr ? s : "") + VString(".") + VString(k != nullptr ? k : "");
}

EZNode Xml(const std::string& text)
{
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.c_str(), static_cast<int32_t>(text.size()), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);
    // Text without an element fails the running test, but the caller still gets an empty node and
    // goes on.
    EXPECT_GE(root.GetChildCount(), 1u) << text;
    return root.GetChildCount() > 0 ? root.GetChild(0) : EZNode();
}

void RegisterEngineOnce()
{
    // The lists filled below belong to the whole process, so fixtures set up later must not
    // register the same handlers again.
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    // As the base game's preinit does.
    ExpressionLexer::InitOperatorTable();
    ObjectFactoryList::Register(&CreateObjectByTypeId);
    ComponentFactoryList::Register(&AddComponentByName);
    CommandHandlerList::Register(&DispatchEngineCommand);
    ConditionHandlerList::Register(&DispatchEngineCondition);
    RegisterDialogComponents();
}

void DialogTest::SetUp()
{
    RegisterEngineOnce();
    VCoreApp::SetExiting(false);
    game = new CueGame();
    VCoreApp::SetStored(game);
}

void DialogTest::TearDown()
{
    // The entities go while the game object still exists.
    entities.clear();
    VCoreApp::DestroyInstance();
    // Puts back default hooks, so those set by one test do not reach the next.
    VDialogConsumerComponent::GetPresentationHooks() = DialogPresentationHooks();
}

VEntity* DialogTest::MakeEntity()
{
    // Each entity has its own allocation, so pointers handed out earlier stay valid when the
    // vector grows.
    entities.push_back(std::make_unique<VEntity>());
    return entities.back().get();
}

VDialogProviderComponent* DialogTest::MakeProvider(const std::string& xml)
{
    VDialogProviderComponent* provider = MakeEntity()->GetOrAddComponent<VDialogProviderComponent>();
    VArray<VString> strings;
    provider->Load(Xml(xml), strings, false);
    return provider;
}

VDialogConsumerComponent* DialogTest::MakeConsumer()
{
    return MakeEntity()->GetOrAddComponent<VDialogConsumerComponent>();
}

void DialogTest::Start(VDialogProviderComponent* provider, VDialogConsumerComponent* consumer)
{
    // The handle comes before ResetDialog, because the reset already runs leading actions, and
    // bracketed values in them are left as written without a consumer.
    provider->Consumer = consumer->GetHandle();
    provider->ResetDialog();
    consumer->AttachProvider(provider);
}

void DialogTest::Settle(VDialogConsumerComponent* consumer)
{
    // Waits for three things: the transition over, the text typed and the cooldown below zero, not
    // merely at it. The limit of 2000 ticks, about 33 seconds of dialog time, keeps a dialog that
    // cannot settle from hanging the test.
    for (int32_t i = 0; i < 2000 && (consumer->TransitionRemaining > 0.0f ||
                                      consumer->TypedCount < consumer->GetVisibleCharCount() ||
                                      consumer->InputCooldown >= 0.0f);
         ++i)
    {
        consumer->UpdateTalky(1.0f / 60.0f);
        consumer->Update();
    }
}

} // namespace dialogtest
