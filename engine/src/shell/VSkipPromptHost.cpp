// VSkipPromptHost: the installed host.
#include "shell/VSkipPromptHost.h"

namespace
{
// Keeps one process-wide pointer to the installed host without owning it; a host destroyed while
// installed clears the pointer itself.
VSkipPromptHost* gHost = nullptr;
}

VSkipPromptHost::~VSkipPromptHost()
{
    if (gHost == this)
    {
        gHost = nullptr;
    }
}

VSkipPromptHost* VSkipPromptHost::Get()
{
    return gHost;
}

void VSkipPromptHost::Set(VSkipPromptHost* host)
{
    gHost = host;
}
