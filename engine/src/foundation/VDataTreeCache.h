// VDataTreeCache: loads each data-tree document once per run and keeps it
// until teardown. A document that was missing once stays missing, and a
// loaded one is never reloaded. Main thread only.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"
#include "foundation/VMap.h"

class VDataTreeCache
{
public:
    // The cache, created empty on the first call; null while the program
    // exits (VCoreApp::IsExiting) and none exists.
    static VDataTreeCache* GetInstance();
    // Teardown: frees every document; the next GetInstance makes a new cache.
    static void DestroyInstance();

    VDataTreeCache() = default;
    VDataTreeCache(const VDataTreeCache&) = delete;
    VDataTreeCache& operator=(const VDataTreeCache&) = delete;

    // The document of the file named by the id's text, loaded on first use;
    // EZNode::Null() for the none id, the empty name or a missing file. A
    // damaged document is refused once and stays empty. The reference stays
    // valid until teardown; treat it as read-only.
    const EZNode& Get(HashedString fileId);

    // Whether a stream source holds the file; asked once per id and remembered.
    bool Exists(HashedString fileId);

    // Get of the file that the alias map gives for the key; an unknown key is
    // entered with the none id and gives EZNode::Null().
    const EZNode& GetByKey(HashedString key);

    // The highest key whose alias is the file id; the none id when there is none.
    HashedString FindId(HashedString fileId) const;

    // Key -> file-name id, filled by the campaign loader.
    VMap<HashedString, HashedString>& GetAliasMap() { return mAliases; }

private:
    VMap<HashedString, bool> mExists;
    VMap<HashedString, HashedString> mAliases;
    VMap<HashedString, EZNode> mDocuments;
};
