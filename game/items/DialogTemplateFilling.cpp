// Dialog template filling.
#include "game/items/DialogTemplateFilling.h"

#include "foundation/EZNode.h"
#include "shell/VLocMgr.h"

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Every occurrence of each token, in the map's order.
VString ReplaceTokens(VString text, const DialogTokenMap& tokens)
{
    // Each token works on the text the earlier ones left. With "A" to "B" and "B" to "C", visited
    // in that order, the text "A" ends as "C".
    for (auto it = tokens.Begin(); it.IsValid(); it.Next())
    {
        const VString& token = it.node->key;
        // An empty token is skipped, as it names nothing to replace.
        if (!token.IsEmpty() && text.Find(token) >= 0)
        {
            text = text.Replace(token, it.node->value);
        }
    }
    return text;
}
} // namespace

// Turns a node into a literal only if it has all three parts of a reference. Without "File" and
// "Section" it no longer qualifies, so a second run leaves it alone. The result is the form
// SubstituteDialogTexts looks for, so this has to run first for tokens in localised texts to be
// filled.
void LocalizeDialogTree(EZNode& node)
{
    static const HashedString fileKey = Id("File");
    static const HashedString sectionKey = Id("Section");
    static const HashedString textKey = Id("Text");
    static const HashedString noLocKey = Id("NoLoc");
    if (node.HasValue(fileKey) && node.HasValue(sectionKey) && node.HasValue(textKey))
    {
        VLocMgr* loc = VLocMgr::GetInstance();
        // "Text" holds the key before the conversion and the display text after it, so the lookup
        // has to finish before the value is overwritten. With no localisation manager the literal
        // becomes empty.
        const VString text = loc != nullptr ? loc->GetString(node.GetValue(fileKey).ToHashedId(),
                                                             node.GetValue(sectionKey).ToHashedId(),
                                                             node.GetValue(textKey).ToHashedId())
                                            : VString();
        node.RemoveValue(fileKey);
        node.RemoveValue(sectionKey);
        node.SetText(textKey, text);
        node.SetText(noLocKey, "True");
    }
    for (uint32_t i = 0; i < node.GetChildCount(); ++i)
    {
        LocalizeDialogTree(node.GetChild(i));
    }
}

void SubstituteDialogTexts(EZNode& node, DialogTokenMap tokens)
{
    static const HashedString fileKey = Id("File");
    static const HashedString sectionKey = Id("Section");
    static const HashedString textKey = Id("Text");
    static const HashedString noLocKey = Id("NoLoc");
    // A node that still has "File" or "Section" holds a key in "Text", and replacing tokens there
    // would break the lookup. Such nodes are passed over, but their children are still visited.
    if (!node.HasValue(fileKey) && !node.HasValue(sectionKey) && node.HasValue(textKey) &&
        node.HasValue(noLocKey) && node.GetValue(noLocKey).ToBool())
    {
        node.SetText(textKey, ReplaceTokens(node.GetValue(textKey), tokens));
    }
    for (uint32_t i = 0; i < node.GetChildCount(); ++i)
    {
        SubstituteDialogTexts(node.GetChild(i), tokens);
    }
}

// Unlike SubstituteDialogTexts this ignores "NoLoc" and goes by node name alone. A listed key the
// node lacks is not added, and the walk goes on below nodes whose names do not match.
void SubstituteNodeValues(EZNode& node, const VArray<HashedString>& names, const VArray<HashedString>& keys,
                          DialogTokenMap tokens)
{
    if (names.Contains(node.GetName()))
    {
        for (const HashedString& key : keys)
        {
            if (node.HasValue(key))
            {
                node.SetText(key, ReplaceTokens(node.GetValue(key), tokens));
            }
        }
    }
    for (uint32_t i = 0; i < node.GetChildCount(); ++i)
    {
        SubstituteNodeValues(node.GetChild(i), names, keys, tokens);
    }
}

namespace
{
// Nested matches each get their own copy: for a matching node inside another, the inner one is
// extended first, then the outer. An appended node that itself bears the name would otherwise be
// extended without end.
void AppendBelow(EZNode& node, HashedString name, const EZNode& appended)
{
    // Children first, so the copies appended below are never visited.
    for (uint32_t i = 0; i < node.GetChildCount(); ++i)
    {
        AppendBelow(node.GetChild(i), name, appended);
    }
    if (node.GetName() == name)
    {
        node.AddChild(appended);
    }
}
} // namespace

void AppendToNamedNodes(EZNode& node, HashedString name, const EZNode& appended)
{
    // The appended node may lie inside the tree that grows.
    const EZNode copy = appended;
    // The copy keeps its contents while the tree changes, so each match receives the same node
    // even if the original gained children on the way.
    AppendBelow(node, name, copy);
}

void SubstituteScriptTexts(EZNode& node, const DialogTokenMap& tokens)
{
    // Both lists are built on the first call and reused by later ones.
    static const VArray<HashedString> names = [] {
        VArray<HashedString> list;
        list.Add(Id("Action"));
        list.Add(Id("Expression"));
        return list;
    }();
    static const VArray<HashedString> keys = [] {
        VArray<HashedString> list;
        list.Add(Id("Text"));
        return list;
    }();
    SubstituteNodeValues(node, names, keys, tokens);
}
