// XmlNode: the element list reader, which keeps every element, attribute and
// text run in document order (property texts of maps and swatches).
//
// Not a conforming parser: no entity or character references, no CDATA, no
// namespaces; duplicates are kept. It reads what it can and stops quietly.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

struct XmlAttribute
{
    VString name;
    VString value;
};

class XmlNode
{
public:
    explicit XmlNode(const VString& nodeName) : name(nodeName) {}
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;
    // Destroys the attributes and children.
    ~XmlNode();

    // Reads the first length bytes of the text (up to a zero byte; a negative
    // length reads to the terminator) and appends each top-level element to
    // the list, which the caller owns (delete each node). Text runs, trimmed,
    // go to the owner; without one they are dropped. False when the nesting
    // was too deep and the reading was cut there.
    static bool ParseText(VArray<XmlNode*>& list, const char* text, int32_t length, XmlNode* owner);

    // Deletes every node of the list and empties it.
    static void DestroyList(VArray<XmlNode*>& list);

    VString name;
    VArray<XmlAttribute*> attributes;
    VArray<XmlNode*> children;
    VArray<VString> texts;
};
