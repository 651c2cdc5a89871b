// Resolution listeners register with the base game object for their lifetime.
#include "shell/VListener.h"

#include "foundation/VCoreApp.h"
#include "shell/VBaseGame.h"

namespace
{
// Never creates the application object: a listener made before or after the
// game's life simply hears nothing.
VBaseGame* StoredGame()
{
    return dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
}
} // namespace

VListener::VListener()
{
    if (VBaseGame* game = StoredGame())
    {
        game->AddResolutionListener(this);
    }
}

VListener::~VListener()
{
    if (VBaseGame* game = StoredGame())
    {
        game->RemoveResolutionListener(this);
    }
}
