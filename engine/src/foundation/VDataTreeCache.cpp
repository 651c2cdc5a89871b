// VDataTreeCache: the once-per-run document cache.
#include "foundation/VDataTreeCache.h"

#include "foundation/VCoreApp.h"
#include "foundation/VStreamMgr.h"

#include <utility>

namespace
{

// Serves parsed documents by file id: Get first asks Exists, which probes the streams once per id,
// then loads the file into mDocuments; GetByKey goes through the alias map first. Misses are
// remembered too, so a file added after its id was probed goes unnoticed.
VDataTreeCache* gCache = nullptr;

} // namespace

VDataTreeCache* VDataTreeCache::GetInstance()
{
    // During shutdown a destroyed cache is not made again.
    if (gCache == nullptr && !VCoreApp::IsExiting())
    {
        gCache = new VDataTreeCache();
    }
    return gCache;
}

void VDataTreeCache::DestroyInstance()
{
    delete gCache;
    gCache = nullptr;
}

const EZNode& VDataTreeCache::Get(HashedString fileId)
{
    if (fileId.IsNone() || fileId == HashedString::FromText("") || !Exists(fileId))
    {
        return EZNode::Null();
    }
    if (const auto* loaded = mDocuments.Find(fileId))
    {
        return loaded->value;
    }
    EZNode document;
    EZNode::LoadFile(fileId.GetText(), document);
    auto* stored = mDocuments.FindOrAdd(fileId);
    stored->value = std::move(document);
    return stored->value;
}

bool VDataTreeCache::Exists(HashedString fileId)
{
    if (const auto* known = mExists.Find(fileId))
    {
        return known->value;
    }
    VStreamMgr* streams = VStreamMgr::GetInstance();
    const char* path = fileId.GetText();
    // Source index 0 counts as found. Without a stream manager the answer is false and is kept, so
    // the manager must exist before the first query.
    bool found = streams != nullptr && path != nullptr && streams->FindSource(path, false) >= 0;
    mExists.Set(fileId, found);
    return found;
}

const EZNode& VDataTreeCache::GetByKey(HashedString key)
{
    return Get(mAliases.FindOrAdd(key)->value);
}

HashedString VDataTreeCache::FindId(HashedString fileId) const
{
    HashedString found;
    for (auto it = mAliases.Begin(); it.IsValid(); it.Next())
    {
        if (it.node->value == fileId)
        {
            // No break here: keys come in ascending order, so the last match is the highest.
            found = it.node->key;
        }
    }
    return found;
}
