// The dialog components' registration and the script word that starts a dialog.
#include "behaviours/DialogRegistration.h"

#include "audio/VAudioMgr.h"
#include "audio/VSound.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogProviderComponent.h"
#include "entities/ComponentRegistry.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptDialogHooks.h"
#include "shell/VBaseGame.h"

namespace
{
// Starts a dialog between the provider given as context and a consumer, which is the target named
// by the second token or, without one, the other party.
void InitDialog(const VArray<VString>& tokens, Handle context, Handle other)
{
    VDialogProviderComponent* provider = ObjectCast<VDialogProviderComponent>(context);
    VDialogConsumerComponent* consumer = tokens.count >= 2
                                             ? GetTargetComponent<VDialogConsumerComponent>(tokens[1], context, other)
                                             : ObjectCast<VDialogConsumerComponent>(other);
    // Checked before any sound plays, so a call lacking either side has no effect at all.
    if (provider == nullptr || consumer == nullptr)
    {
        return;
    }
    if (VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored()))
    {
        game->PlayDialogSound(kDialogCueStart);
    }
    // The sounds are optional: a missing game, audio manager or sound skips its step and the
    // dialog still starts.
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        if (VSound* sound = audio->FindSound(HashedString::FromText("Throw")))
        {
            if (VSound* play = sound->Play(false))
            {
                play->SetVolume(0.45f);
            }
        }
    }
    // The consumer is recorded before the reset and the attach, since bracket expansion leaves
    // expressions unexpanded while this handle resolves to nothing.
    provider->Consumer = consumer->GetHandle();
    provider->ResetDialog();
    consumer->AttachProvider(provider);
}
} // namespace

void RegisterDialogComponents()
{
    RegisterComponentClass<VDialogProviderComponent>();
    RegisterComponentClass<VDialogConsumerComponent>();
    GetScriptDialogHooks().InitDialog = &InitDialog;
}
