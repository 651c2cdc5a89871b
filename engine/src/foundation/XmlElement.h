// XmlElement: the element tree reader for small XML replies.
//
// Not a conforming parser: no entity or character references, no CDATA, no
// namespaces. It reads what it can and stops quietly. Children are keyed by
// element name (one per name, a later sibling replaces an earlier one) and
// attributes by attribute name; an element keeps only its last text run.
#pragma once

#include "foundation/VMap.h"
#include "foundation/VString.h"

class XmlElement
{
public:
    XmlElement() = default;
    XmlElement(const XmlElement& other);
    XmlElement(XmlElement&& other) noexcept = default;
    XmlElement& operator=(const XmlElement& other);
    XmlElement& operator=(XmlElement&& other) noexcept;
    ~XmlElement();

    // Reads content at the cursor (a zero-terminated text) into this element
    // and advances the cursor. Callers parse a document into an empty element
    // with topLevel set; white space between top-level constructs is skipped,
    // any other top-level text ends the document. False when the nesting was
    // too deep and the reading was cut there.
    bool ParseContent(const char*& cursor, bool topLevel);

    // The whole text as a document; false as ParseContent.
    bool Parse(const VString& document);

    // The child of that name; an empty one is added first when there is none.
    XmlElement& GetChild(const VString& name);
    // The child of that name, or null. Never adds.
    const XmlElement* FindChild(const VString& name) const;
    const VMap<VString, XmlElement*>& GetChildren() const { return mChildren; }
    // Removes every child, attribute and the text.
    void Clear();

    VMap<VString, VString> attributes;
    VString text;

private:
    friend class XmlTreeParser;

    // Owned; held by pointer because a map cannot hold its own element type.
    VMap<VString, XmlElement*> mChildren;
};
