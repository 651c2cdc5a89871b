// XmlNode: reading the element list and finding end tags by depth.
#include "foundation/XmlNode.h"
#include "foundation/XmlLexing.h"

using namespace xmllex;

namespace
{

// Reads markup into lists of heap nodes by working on ranges. Element takes the name and
// attributes, FindEndTag scans ahead for the matching end tag, and Text then reads the bytes
// between them one level deeper. The outer cursor is moved past the end tag before that nested
// read, which works on its own copy. A list owns the nodes added to it, and a node's destructor
// frees its attributes and children.
class XmlListParser
{
public:
    // Reads [p, end) into the list.
    void Text(VArray<XmlNode*>& list, const char* p, const char* end, XmlNode* owner, int32_t depth)
    {
        // The flag is tested as well because moving p to the end stops only the innermost range;
        // the enclosing ranges have cursors of their own.
        while (p < end && !mCut)
        {
            if (*p == '<')
            {
                ++p;
                Element(list, p, end, depth);
                continue;
            }
            SkipSpace(p, end);
            const char* start = p;
            while (p < end && *p != '<')
            {
                ++p;
            }
            if (owner != nullptr)
            {
                const char* stop = p;
                // Leading blanks are already skipped, so a run made of blanks alone is empty here
                // and is not added.
                while (stop > start && IsSpace(stop[-1]))
                {
                    --stop;
                }
                if (stop > start)
                {
                    owner->texts.Add(VString(start, static_cast<int32_t>(stop - start)));
                }
            }
        }
    }

    bool WasCut() const { return mCut; }

private:
    // With p just past '<'.
    void Element(VArray<XmlNode*>& list, const char*& p, const char* end, int32_t depth)
    {
        SkipSpace(p, end);
        if (p < end && (*p == '?' || *p == '!'))
        {
            SkipPastClose(p, end);
            return;
        }
        VString name = ReadElementName(p, end);
        SkipSpace(p, end);
        if (name.IsEmpty())
        {
            // A stray end tag such as "</b>" also lands here, because '/' ends the name at once;
            // the "/b>" left over is then read as a text run.
            return;
        }
        if (depth + 1 > kMaxDepth)
        {
            mCut = true;
            p = end;
            return;
        }
        XmlNode* node = new XmlNode(name);
        // Added before its content is read, so the node has an owner even if the reading is cut
        // further down.
        list.Add(node);
        while (XmlAttribute* attribute = Attribute(p, end))
        {
            node->attributes.Add(attribute);
        }
        SkipSpace(p, end);
        char noted = p < end ? *p : 0;
        SkipPastClose(p, end);
        if (noted == '/')
        {
            return;
        }
        const char* contentEnd = FindEndTag(name, p, end);
        if (contentEnd == nullptr)
        {
            // No end tag: no content, and the reading ends.
            p = end;
            return;
        }
        const char* contentStart = p;
        SkipEndTag(p, contentEnd, end);
        if (contentEnd > contentStart)
        {
            // The content is read in place rather than copied: same bytes, same result.
            Text(node->children, contentStart, contentEnd, node, depth + 1);
        }
    }

    XmlAttribute* Attribute(const char*& p, const char* end)
    {
        SkipSpace(p, end);
        VString name = ReadAttributeName(p, end);
        // The empty name is what ends the attribute list: the scan stops at once on '/', '>' or
        // the end.
        if (name.IsEmpty())
        {
            return nullptr;
        }
        SkipSpace(p, end);
        // An attribute without '=' is kept with an empty value, as for b in "<a b>".
        XmlAttribute* attribute = new XmlAttribute{name, VString()};
        if (p < end && *p == '=')
        {
            ++p;
            SkipSpace(p, end);
            attribute->value = ReadValue(p, end);
        }
        return attribute;
    }

    // The '<' of the end tag that matches the element, counting nested starts;
    // null when there is none before the end.
    static const char* FindEndTag(const VString& name, const char* p, const char* end)
    {
        // The 1 stands for the element itself. Looking for b in "<c></c></b>", the start of c
        // raises the count to 2, its end tag lowers it to 1, and the end tag of b then matches.
        int32_t depth = 1;
        for (;;)
        {
            while (p < end && *p != '<')
            {
                ++p;
            }
            if (p >= end)
            {
                return nullptr;
            }
            const char* open = p++;
            SkipSpace(p, end);
            if (p < end && *p == '/')
            {
                ++p;
                VString closing = ReadElementName(p, end);
                if (depth == 1 && closing == name)
                {
                    return open;
                }
                // The names of nested end tags are not compared with their start tags; each one
                // just lowers the count.
                --depth;
                continue;
            }
            while (p < end && *p != '>')
            {
                ++p;
            }
            if (p >= end)
            {
                return nullptr;
            }
            // Self-closing tags and comments ending in "->" do not nest.
            if (p[-1] != '/' && p[-1] != '-')
            {
                ++depth;
            }
        }
    }

    // Moves p past the end tag that starts at tag.
    static void SkipEndTag(const char*& p, const char* tag, const char* end)
    {
        p = tag;
        SkipPastClose(p, end);
    }

    bool mCut = false;
};

} // namespace

XmlNode::~XmlNode()
{
    for (XmlAttribute* attribute : attributes)
    {
        delete attribute;
    }
    // DestroyList deletes each child, which runs this destructor again, so a whole subtree goes
    // with its root.
    DestroyList(children);
}

bool XmlNode::ParseText(VArray<XmlNode*>& list, const char* text, int32_t length, XmlNode* owner)
{
    if (text == nullptr)
    {
        return true;
    }
    const char* end = FindEnd(text, length);
    XmlListParser parser;
    // The owner receives only the top-level runs, since nested reads pass their own node as the
    // owner.
    parser.Text(list, text, end, owner, 0);
    return !parser.WasCut();
}

void XmlNode::DestroyList(VArray<XmlNode*>& list)
{
    for (XmlNode* node : list)
    {
        delete node;
    }
    // Emptied after the deletes so that no dangling pointers stay in the list and a second call
    // finds nothing to delete.
    list.RemoveAll();
}
