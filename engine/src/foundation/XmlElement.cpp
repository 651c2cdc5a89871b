// XmlElement: reading and copying the element tree.
#include "foundation/XmlElement.h"
#include "foundation/XmlLexing.h"

#include <utility>

using namespace xmllex;

// Builds the tree by recursive descent: Content loops over the inside of one element, Tag decides
// what a '<' starts, and Element reads a name and attributes, then calls Content again for the
// nested part. One cursor passes by reference through these calls, so each resumes where the last
// one stopped. XmlElement owns its children through raw pointers, so copying clones them and Clear
// deletes them.
class XmlTreeParser
{
public:
    explicit XmlTreeParser(const char* end) : mEnd(end) {}

    // Reads content into the element up to its closing tag (or the end).
    void Content(XmlElement& element, const char*& p, bool topLevel, int32_t depth)
    {
        while (p < mEnd)
        {
            if (*p == '<')
            {
                // A closing tag hands control back to the Element call that opened this level; at
                // the top level a stray one ends the document.
                if (Tag(element, p, depth))
                {
                    return;
                }
            }
            else if (topLevel)
            {
                // Only blanks may stand between top-level constructs (a line
                // break after the declaration); real text ends the document.
                if (!IsSpace(*p))
                {
                    return;
                }
                SkipSpace(p, mEnd);
            }
            else
            {
                // Only leading blanks are dropped: the text of "<a> hi </a>" is "hi " with its
                // trailing blank.
                SkipSpace(p, mEnd);
                const char* start = p;
                while (p < mEnd && *p != '<')
                {
                    ++p;
                }
                element.text = VString(start, static_cast<int32_t>(p - start));
            }
        }
    }

    bool WasCut() const { return mCut; }

private:
    // With p at '<'; true when the tag closes the current element.
    bool Tag(XmlElement& element, const char*& p, int32_t depth)
    {
        ++p;
        if (p < mEnd && (*p == '!' || *p == '?'))
        {
            SkipPastClose(p, mEnd);
            return false;
        }
        if (p < mEnd && *p == '/')
        {
            // The closing tag's name is not compared.
            SkipPastClose(p, mEnd);
            return true;
        }
        Element(element, p, depth);
        return false;
    }

    void Element(XmlElement& parent, const char*& p, int32_t depth)
    {
        SkipSpace(p, mEnd);
        VString name = ReadElementName(p, mEnd);
        SkipSpace(p, mEnd);
        if (name.IsEmpty())
        {
            // The caller has already moved past '<', so returning without a child still makes
            // progress.
            return;
        }
        // Top-level elements arrive with depth 0, so 256 nested levels are read and the 257th cuts
        // the reading. Moving p to the end makes every enclosing Content loop stop.
        if (depth + 1 > kMaxDepth)
        {
            mCut = true;
            p = mEnd;
            return;
        }
        // Filled on the side and moved in when finished, so a later sibling of the same name
        // replaces the earlier one whole instead of merging with it.
        XmlElement child;
        while (Attribute(child, p))
        {
        }
        // Noted before the skip moves past it: a '/' here means a self-closing tag such as "<a/>",
        // which has no content to read.
        char noted = p < mEnd ? *p : 0;
        SkipPastClose(p, mEnd);
        if (noted != '/')
        {
            Content(child, p, false, depth + 1);
        }
        parent.GetChild(name) = std::move(child);
    }

    // An attribute counts only with a non-empty name and value; a failed read
    // ends the tag's attribute list.
    bool Attribute(XmlElement& element, const char*& p)
    {
        SkipSpace(p, mEnd);
        VString name = ReadAttributeName(p, mEnd);
        SkipSpace(p, mEnd);
        VString value;
        if (p < mEnd && *p == '=')
        {
            ++p;
            SkipSpace(p, mEnd);
            value = ReadValue(p, mEnd);
        }
        if (name.IsEmpty() || value.IsEmpty())
        {
            return false;
        }
        element.attributes.Set(name, value);
        return true;
    }

    const char* mEnd;
    bool mCut = false;
};

XmlElement::XmlElement(const XmlElement& other) : attributes(other.attributes), text(other.text)
{
    for (auto it = other.mChildren.Begin(); it.IsValid(); it.Next())
    {
        mChildren.Set(it.node->key, new XmlElement(*it.node->value));
    }
}

XmlElement& XmlElement::operator=(const XmlElement& other)
{
    if (this != &other)
    {
        // The copy is finished before the move clears this element, so assigning from one of its
        // own descendants works.
        XmlElement copy(other);
        *this = std::move(copy);
    }
    return *this;
}

XmlElement& XmlElement::operator=(XmlElement&& other) noexcept
{
    if (this != &other)
    {
        // The map holds raw pointers, so the old children must be deleted before the map is
        // overwritten, or they would leak.
        Clear();
        attributes = std::move(other.attributes);
        text = std::move(other.text);
        mChildren = std::move(other.mChildren);
    }
    return *this;
}

XmlElement::~XmlElement()
{
    Clear();
}

void XmlElement::Clear()
{
    for (auto it = mChildren.Begin(); it.IsValid(); it.Next())
    {
        delete it.node->value;
    }
    mChildren.Clear();
    attributes.Clear();
    text = VString();
}

bool XmlElement::ParseContent(const char*& cursor, bool topLevel)
{
    if (cursor == nullptr)
    {
        return true;
    }
    XmlTreeParser parser(FindEnd(cursor, -1));
    parser.Content(*this, cursor, topLevel, 0);
    return !parser.WasCut();
}

bool XmlElement::Parse(const VString& document)
{
    const char* cursor = document.GetText();
    XmlTreeParser parser(FindEnd(cursor, document.GetLength()));
    parser.Content(*this, cursor, true, 0);
    return !parser.WasCut();
}

XmlElement& XmlElement::GetChild(const VString& name)
{
    auto* node = mChildren.FindOrAdd(name);
    // A null value marks a name that has no child yet, so each name gets its element allocated
    // once.
    if (node->value == nullptr)
    {
        node->value = new XmlElement();
    }
    return *node->value;
}

const XmlElement* XmlElement::FindChild(const VString& name) const
{
    const auto* node = mChildren.Find(name);
    return node != nullptr ? node->value : nullptr;
}
