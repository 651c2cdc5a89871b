// CampaignRegistry: the front end's two questions about campaign documents
// (".hdd" data trees): which campaigns the stream sources hold, and which
// maps one campaign lists. Also the check that a campaign name read from
// outside (a save, the command line) is one of those documents before it is
// opened. Main thread only.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"

class EZNode;

struct NamedFlag
{
    VString Name;
    bool Flag = false;
};

// Appends one record per campaign document the sources list, in listing
// order: the file name, and whether its start entry names a map. A ".hdd"
// without a "Campaign" element (a kernel, a damaged file) is left out.
// Nothing is cleared first.
void LoadCampaignRegistry(VArray<NamedFlag>& out);

// Appends one record per named "Map" of the campaign document itself (not
// its kernel's), in document order: the name, and whether the map gives both
// start-room coordinates.
void ReadCampaignMapList(const VString& campaignFile, VArray<NamedFlag>& out);

// A plain file name: not empty, no absolute path, no drive prefix, no ".."
// part and no control characters.
bool IsPlainCampaignName(const VString& name);

// A plain name of a document the registry lists (compared without case, as
// the data-tree cache finds files).
bool IsRegisteredCampaign(const VString& name);

// The "Campaign" element of a campaign document (or the null node).
const EZNode& CampaignElementOf(const VString& campaignFile);
