// VCheckpointComponent: hints from data and the saves they ask for.
#include "entities/VCheckpointComponent.h"

#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "shell/VBaseGame.h"

#include <cstring>

namespace
{
// Takes checkpoint names from a node's own value and from its child elements, and passes them to
// the game when a save is asked for. Load sends both forms through AddHint, which keeps a name
// only if IsPlainHint accepts it, so the list Load builds holds only names that passed.
// SaveCheckpoints later hands them over in list order.
HashedString Key(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

bool VCheckpointComponent::IsPlainHint(const VString& hint)
{
    const char* text = hint.GetText();
    if (text == nullptr)
    {
        // A null text counts as the empty hint and is accepted before strlen could read it.
        return true;
    }
    const size_t length = std::strlen(text);
    if (length > kMaxHintLength)
    {
        return false;
    }
    for (size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        // Spelled-out ASCII ranges keep the result independent of the locale; a dot, slash or
        // space fails.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        if (!plain)
        {
            return false;
        }
    }
    return true;
}

void VCheckpointComponent::AddHint(const VString& hint)
{
    if (!IsPlainHint(hint))
    {
        VLog::Log("Checkpoint hint refused: a save name takes letters, digits, _ and - only");
        return;
    }
    Hints.Add(hint);
}

void VCheckpointComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString hintKey = Key("Hint");
    static const HashedString nameKey = Key("Name");
    if (node.HasValue(hintKey))
    {
        AddHint(node.GetValue(hintKey));
    }
    for (EZNode::ChildIterator it(hintKey, node); it.IsValid(); it.Next())
    {
        if (it.Get().HasValue(nameKey))
        {
            AddHint(it.Get().GetValue(nameKey));
        }
    }
}

HashedString VCheckpointComponent::GetDataName() const
{
    static const HashedString name = Key("Checkpoint");
    return name;
}

void VCheckpointComponent::SaveCheckpoints(Handle context)
{
    VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
    if (game == nullptr)
    {
        return;
    }
    // Handle and hints are taken before the first save, so the loop reads no member.
    const Handle self = GetHandle();
    // The game may run script that reloads this component.
    const VArray<VString> hints = Hints;
    for (const VString& hint : hints)
    {
        game->SaveCheckpoint(self, context, hint);
    }
}
