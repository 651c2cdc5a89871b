// CampaignRegistry: listing campaign documents and their maps.
#include "game/world/CampaignRegistry.h"

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VStreamMgr.h"

namespace
{
// Answers questions about campaigns by walking data trees fetched by file name from a shared
// cache. The readers all start at the "Campaign" element and test for the null node instead of
// reporting errors, so a bad document simply adds no records. The name check runs on the text
// alone first, and only a name that passes is compared with a fresh listing.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

const EZNode& DocumentOf(const VString& file)
{
    // A missing cache and an empty name both end in the null node, so callers have one case to
    // test and never handle a pointer.
    VDataTreeCache* cache = VDataTreeCache::GetInstance();
    if (cache == nullptr || file.IsEmpty())
    {
        return EZNode::Null();
    }
    return cache->Get(file.ToHashedId());
}

const EZNode& Child(const EZNode& node, const char* name)
{
    return node.FindChild(0, Id(name));
}
} // namespace

const EZNode& CampaignElementOf(const VString& campaignFile)
{
    return Child(DocumentOf(campaignFile), "Campaign");
}

void LoadCampaignRegistry(VArray<NamedFlag>& out)
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    if (streams == nullptr)
    {
        return;
    }
    VArray<VString> files;
    streams->EnumerateFiles("*.hdd", files);
    for (const VString& file : files)
    {
        const EZNode& campaign = CampaignElementOf(file);
        if (campaign.IsNull())
        {
            continue;
        }
        NamedFlag record;
        record.Name = file;
        record.Flag = Child(Child(campaign, "Metadata"), "Entry").HasValue(Id("MapName"));
        out.Add(record);
    }
}

void ReadCampaignMapList(const VString& campaignFile, VArray<NamedFlag>& out)
{
    const EZNode& maps = Child(CampaignElementOf(campaignFile), "Maps");
    if (maps.IsNull())
    {
        return;
    }
    static const HashedString mapName = Id("Map");
    static const HashedString name = Id("Name");
    for (EZNode::ChildIterator it(mapName, maps); it.IsValid(); it.Next())
    {
        const EZNode& map = it.Get();
        if (!map.HasValue(name))
        {
            continue;
        }
        const EZNode& entry = Child(Child(map, "Metadata"), "Entry");
        NamedFlag record;
        record.Name = map.GetValue(name);
        record.Flag = entry.HasValue(Id("MapX")) && entry.HasValue(Id("MapY"));
        out.Add(record);
    }
}

bool IsPlainCampaignName(const VString& name)
{
    const char* text = name.GetText();
    const int32_t length = name.GetLength();
    if (text == nullptr || length == 0 || text[0] == '/' || text[0] == '\\')
    {
        return false;
    }
    if (length >= 2 && text[1] == ':')
    {
        return false;
    }
    int32_t partStart = 0;
    // Runs one step past the end with a made-up '/', so the last part is tested like the others.
    // For "a/.." the length is 4: at i = 4 partStart is 2, the part is two characters long, both
    // are dots, and the name is refused.
    for (int32_t i = 0; i <= length; ++i)
    {
        const char c = i < length ? text[i] : '/';
        // The cast matters where char is signed: bytes from 0x80 up would turn negative and be
        // refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20)
        {
            return false;
        }
        if (c == '/' || c == '\\')
        {
            if (i - partStart == 2 && text[partStart] == '.' && text[partStart + 1] == '.')
            {
                return false;
            }
            partStart = i + 1;
        }
    }
    return true;
}

bool IsRegisteredCampaign(const VString& name)
{
    if (!IsPlainCampaignName(name))
    {
        return false;
    }
    // The list is built anew on each call, which looks up every listed document in the cache, so
    // this is a check for opening a campaign rather than for every frame.
    VArray<NamedFlag> registry;
    LoadCampaignRegistry(registry);
    for (const NamedFlag& record : registry)
    {
        if (record.Name.EqualsNoCase(name))
        {
            return true;
        }
    }
    return false;
}
