// PlayerBaseProbe: the one installed probe.
#include "foundation/PlayerBaseProbe.h"

namespace
{
PlayerBaseProbe gPlayerBaseProbe = nullptr;
} // namespace

void SetPlayerBaseProbe(PlayerBaseProbe probe)
{
    gPlayerBaseProbe = probe;
}

PlayerBaseProbe GetPlayerBaseProbe()
{
    return gPlayerBaseProbe;
}
