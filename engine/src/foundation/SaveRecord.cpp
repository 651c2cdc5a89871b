// Saved-state records.
#include "foundation/SaveRecord.h"

SaveRecord::SaveRecord()
{
    node.SetName(GetNodeName());
}

bool SaveRecord::IsEmpty() const
{
    return node.GetValues().IsEmpty() && node.GetChildCount() == 0 && texts.count == 0;
}

const SaveRecord& SaveRecord::GetEmpty()
{
    // Built on the first call, so it can be used during static initialisation too; the reference
    // stays good until static destruction at exit.
    static const SaveRecord empty;
    return empty;
}

HashedString SaveRecord::GetNodeName()
{
    static const HashedString name = HashedString::FromText("KVPs");
    return name;
}
