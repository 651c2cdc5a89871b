// Patch list reader over the engine's element list reader.
#include "patcher/PatchList.h"

#include "foundation/XmlNode.h"

namespace
{
// The last value of the attribute, or nothing (out left as it was).
void TakeAttribute(const XmlNode& node, const char* name, VString& out)
{
    // No break on a match, so with a="1" a="2" the loop ends with "2" in out.
    for (const XmlAttribute* attribute : node.attributes)
    {
        if (attribute->name == name)
        {
            out = attribute->value;
        }
    }
}
} // namespace

PatchList::~PatchList()
{
    Clear();
}

// Empties the records but leaves exe, remotepath and localpath as they are; PatchRun::Launch
// clears the list first and reads those texts afterwards.
void PatchList::Clear()
{
    for (PatchFileRecord* record : records)
    {
        delete record;
    }
    records.RemoveAll();
}

bool PatchList::Parse(const char* text, int32_t length)
{
    if (text == nullptr)
    {
        return true;
    }
    VArray<XmlNode*> nodes;
    const bool whole = XmlNode::ParseText(nodes, text, length, nullptr);
    for (const XmlNode* node : nodes)
    {
        if (node->name == "patchinfo")
        {
            TakeAttribute(*node, "exe", exe);
            TakeAttribute(*node, "remotepath", remotepath);
            TakeAttribute(*node, "localpath", localpath);
        }
        else if (node->name == "patchfile")
        {
            // Fresh texts for each element, so a missing attribute reads as empty instead of
            // keeping the value of the patchfile before it.
            VString local;
            VString remote;
            VString checksum;
            VString sha256;
            TakeAttribute(*node, "local", local);
            TakeAttribute(*node, "remote", remote);
            TakeAttribute(*node, "checksum", checksum);
            TakeAttribute(*node, "sha256", sha256);
            if (local.IsEmpty() || remote.IsEmpty())
            {
                continue;
            }
            // The list owns the record from here until Clear deletes it.
            PatchFileRecord* record = new PatchFileRecord;
            record->local = local;
            record->remote = remote;
            record->checksum = checksum;
            record->sha256 = sha256;
            // Taken before Add, so it equals the record's position: a skipped element uses up no
            // number. Screen rows and lock names are built from it.
            record->index = static_cast<int32_t>(records.count);
            records.Add(record);
        }
    }
    // Reached after a stopped read too, since whole is not tested before this point.
    XmlNode::DestroyList(nodes);
    return whole;
}

bool PatchList::IsComplete() const
{
    return !exe.IsEmpty() && !remotepath.IsEmpty() && !localpath.IsEmpty() && records.count > 0;
}
