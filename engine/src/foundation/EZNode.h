// EZNode: the engine's generic document, a tree of named nodes whose values
// are texts keyed by hashed names. Entity definitions, dialogs, render paths,
// campaign documents, component messages and saved records are all EZNode
// trees; ".vdd" files store one tree each.
//
// Nodes are values: copying a node copies its whole subtree. Names and keys
// are hashed strings, so they match ignoring case; every value is text.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class XmlNode;

class EZNode
{
public:
    using ValueMap = VMap<HashedString, VString>;

    // Stored texts are read through a 1024-byte buffer; longer ones are damage.
    static constexpr uint32_t kMaxTextLength = 1023;
    // Deeper records are refused as damage.
    static constexpr int32_t kMaxDepth = 256;
    // Size of the header in front of a ".vdd" file's root record.
    static constexpr std::size_t kHeaderSize = 8;

    // Walks the children of one name in order:
    //   for (EZNode::ChildIterator it(name, node); it.IsValid(); it.Next()) use(it.Get());
    class ChildIterator
    {
    public:
        ChildIterator(HashedString name, const EZNode& node) : mName(name), mNode(&node) {}
        bool IsValid() const { return !mNode->FindChild(mPosition, mName).IsNull(); }
        const EZNode& Get() const { return mNode->FindChild(mPosition, mName); }
        void Next();
        uint32_t GetPosition() const { return mPosition; }

    private:
        HashedString mName;
        uint32_t mPosition = 0;
        const EZNode* mNode;
    };

    EZNode() = default;
    EZNode(const EZNode& other) = default;
    EZNode(EZNode&& other) noexcept;
    // Safe when the other node lies inside this one.
    EZNode& operator=(const EZNode& other);
    EZNode& operator=(EZNode&& other) noexcept;
    ~EZNode() = default;

    // The shared node that failed lookups return. Reset on every call, so a
    // caller that changed it cannot spoil later lookups; never change it.
    static EZNode& Null();
    bool IsNull() const { return mNull != 0; }

    HashedString GetName() const { return mName; }
    void SetName(HashedString name) { mName = name; }

    // Drops the values and the children (the name stays).
    void Clear();

    // The key's text, or a shared empty text.
    const VString& GetValue(HashedString key) const;
    bool HasValue(HashedString key) const;
    const ValueMap& GetValues() const { return mValues; }

    // Null stores the empty text; an existing value is replaced.
    void SetText(HashedString key, const char* text);
    void SetText(HashedString key, const VString& text);
    void SetInt(HashedString key, int32_t value);
    void SetBool(HashedString key, bool value);
    void SetHashedString(HashedString key, HashedString value);
    void RemoveValue(HashedString key);

    uint32_t GetChildCount() const { return mChildren.count; }
    EZNode& GetChild(uint32_t index) { return mChildren[index]; }
    const EZNode& GetChild(uint32_t index) const { return mChildren[index]; }
    const VArray<EZNode>& GetChildren() const { return mChildren; }

    // The first child at an index >= start with the name, else Null().
    EZNode& FindChild(uint32_t start, HashedString name);
    const EZNode& FindChild(uint32_t start, HashedString name) const;
    // Copies of every child with the name, in child order.
    VArray<EZNode> FindChildren(HashedString name) const;
    // The first child with the name, appended empty when there is none.
    EZNode& GetOrAddChild(HashedString name);
    // Appends a copy and returns the new child.
    EZNode& AddChild(const EZNode& child);
    // Removes every child with the name, keeping the others' order; returns how many.
    uint32_t RemoveChildren(HashedString name);

    // Equal names, values and children (in order).
    bool operator==(const EZNode& other) const;
    bool operator!=(const EZNode& other) const { return !(*this == other); }

    // ---- ".vdd" records and files ----

    // Appends one node record to out: name, value count, child count, values
    // in ascending key id order (key text, value text), children in order.
    // False, and out as it was, when a text is longer than kMaxTextLength or
    // the tree deeper than kMaxDepth (such a record could not be read back).
    static bool WriteNode(std::string& out, const EZNode& node);
    // The same record written to an open binary file.
    static bool WriteNode(std::FILE* file, const EZNode& node);

    // Reads one node record from data[offset, size) into node and moves offset
    // past it. Nothing past size is read. False for a damaged record (a count
    // larger than the bytes left allow, a text longer than kMaxTextLength or
    // than the bytes left, nesting deeper than kMaxDepth); the node is then
    // emptied and offset unchanged.
    static bool ReadNode(const uint8_t* data, std::size_t size, std::size_t& offset, EZNode& node);

    // A whole ".vdd" file: the header, then the root record.
    static bool WriteDocument(std::string& out, const EZNode& root);
    // False (node empty) when the bytes are not a sound document.
    static bool ReadDocument(const uint8_t* data, std::size_t size, EZNode& node);

    // Empties the node, then loads the document that the stream manager finds
    // under the path. False with an empty node when no source holds it, or
    // when it is damaged (refused and reported).
    static bool LoadFile(const char* path, EZNode& node);

    // ---- XML ----

    // Appends one child per element, in order: named after the element, its
    // values from the attributes, its children from the child elements (text
    // content is not kept). The list is consumed: its nodes are deleted.
    static void FromXml(EZNode& node, VArray<XmlNode*>& elements);
    // Sets the node's values from the element's attributes and appends its
    // child elements as children; the element's children are consumed.
    static void FromXmlElement(EZNode& node, XmlNode* element);

private:
    static bool ReadRecord(const uint8_t* data, std::size_t limit, std::size_t& offset, EZNode& node, int32_t depth);

    uint8_t mNull = 0;
    HashedString mName;
    ValueMap mValues;
    VArray<EZNode> mChildren;
};
