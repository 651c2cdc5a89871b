// VIntroSplashCinematic: the chain of start-up screens.
#include "shell/VIntroSplashCinematic.h"

#include "foundation/VCoreApp.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "shell/VBaseGame.h"
#include "shell/VSequenceMgr.h"

HashedString VIntroSplashCinematic::GetKey()
{
    static const HashedString key = HashedString::FromText("Intro Splash Cinematic");
    return key;
}

VIntroSplashCinematic::VIntroSplashCinematic()
{
    nameId = GetKey();
    priority = 0;
    elapsed = 0.0f;
    duration = 0.0f;
    skipDelay = 0.0f;
    skipConfirmWindow = 0.0f;
    blocksInput = false;
    updateMask = kFixedStep;
}

VIntroSplashCinematic::VIntroSplashCinematic(Gap) : VIntroSplashCinematic()
{
    duration = 0.15f;
    skipDelay = -1.0f;
    skipConfirmWindow = -1.0f;
    blocksInput = true;
}

void VIntroSplashCinematic::Begin()
{
    elapsed = 0.0f;
}

void VIntroSplashCinematic::End(bool)
{
    // Never makes a game object, and opens nothing while the program ends:
    // the exit clears the sequences after destroying the queue.
    VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
    if (game == nullptr || VCoreApp::IsExiting())
    {
        return;
    }
    if (game->GetStartupSequenceCount() > 0)
    {
        if (VSequence* next = game->TakeNextStartupSequence())
        {
            // The manager is inside its pass: the next one starts once this
            // one has left the list, so the shared key is free again.
            if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
            {
                sequences->Add(next, HashedString::None(), -1);
            }
            else
            {
                delete next;
            }
            return;
        }
    }
    if (game->GetQuickStartMode() == 2)
    {
        game->ShowWorld();
        return;
    }
    VMenu* title = game->CreateTitleMenu();
    if (title == nullptr)
    {
        return;
    }
    title->AddRef();
    VMenuMgr* menus = VMenuMgr::GetInstance();
    if (menus == nullptr || !menus->OpenMenu(title))
    {
        delete title;
    }
}
