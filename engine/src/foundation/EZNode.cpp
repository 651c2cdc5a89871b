// EZNode: node access, the ".vdd" record reader and writer, and XML conversion.
#include "foundation/EZNode.h"
#include "foundation/VLog.h"

#include "foundation/FileUtils.h"
#include "foundation/VCoreApp.h"
#include "foundation/VStreamMgr.h"
#include "foundation/XmlNode.h"

#include <charconv>
#include <utility>

namespace
{

// Written in front of the root record; readers skip these bytes.
constexpr uint8_t kHeader[EZNode::kHeaderSize] = {'V', 'D', 'D', 'T', 1, 0, 0, 0};

// The smallest record: empty name, no values, no children.
constexpr std::size_t kMinRecord = 12;
// The smallest value: empty key and empty text.
constexpr std::size_t kMinValue = 8;

// Shifts put the lowest byte first whatever the host's byte order: 0x0102 is stored as 02 01 00
// 00, which ReadU32 reverses.
void AppendU32(std::string& out, uint32_t v)
{
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                           char((v >> 24) & 0xFF)};
    out.append(bytes, 4);
}

bool AppendText(std::string& out, const char* text, std::size_t length)
{
    // Checked before the length goes out, with the same limit ReadText enforces, so a text that is
    // written can be read back.
    if (length > EZNode::kMaxTextLength)
    {
        return false;
    }
    AppendU32(out, static_cast<uint32_t>(length));
    out.append(text, length);
    return true;
}

bool AppendHashedText(std::string& out, HashedString id)
{
    const char* text = id.GetText();
    return AppendText(out, text != nullptr ? text : "",
                      text != nullptr ? std::char_traits<char>::length(text) : 0);
}

bool ReadU32(const uint8_t* data, std::size_t size, std::size_t& offset, uint32_t& out)
{
    // The first test guards the subtraction: both are unsigned, so an offset past size would wrap
    // to a huge remainder. The offset moves only on success.
    if (offset > size || size - offset < 4)
    {
        return false;
    }
    const uint8_t* at = data + offset;
    out = uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
    offset += 4;
    return true;
}

// One length-prefixed text of at most kMaxTextLength bytes, left where it is.
bool ReadText(const uint8_t* data, std::size_t size, std::size_t& offset, const char*& text, uint32_t& length)
{
    // Works on a copy so that a failed read leaves offset alone, even when the length was read.
    // The text points into data without a terminator of its own; use it with its length and while
    // data lives.
    std::size_t at = offset;
    if (!ReadU32(data, size, at, length) || length > EZNode::kMaxTextLength || size - at < length)
    {
        return false;
    }
    text = reinterpret_cast<const char*>(data + at);
    offset = at + length;
    return true;
}

// Writes name, both counts, values, then children depth-first, the order ReadRecord expects.
// Counts come ahead of the contents so the reader can test them against the bytes left. A failure
// part-way leaves bytes in out; WriteNode cuts them off.
bool WriteRecord(std::string& out, const EZNode& node, int32_t depth)
{
    if (depth > EZNode::kMaxDepth || !AppendHashedText(out, node.GetName()))
    {
        return false;
    }
    AppendU32(out, static_cast<uint32_t>(node.GetValues().GetCount()));
    AppendU32(out, node.GetChildCount());
    for (auto it = node.GetValues().Begin(); it.IsValid(); it.Next())
    {
        const VString& value = it.node->value;
        if (!AppendHashedText(out, it.node->key) ||
            !AppendText(out, value.GetText(), static_cast<std::size_t>(value.GetLength())))
        {
            return false;
        }
    }
    for (const EZNode& child : node.GetChildren())
    {
        if (!WriteRecord(out, child, depth + 1))
        {
            return false;
        }
    }
    return true;
}

// Damaged content is refused; say so where a developer will see it.
void ReportDamaged(const char* path)
{
    std::string line = "Damaged data-tree document refused: ";
    line += path != nullptr ? path : "";
    VLog::Log(line);
}

// SetCount(n) on an empty array, in one allocation instead of one per
// doubling: the same capacity, every slot a fresh node.
void SizeChildren(VArray<EZNode>& children, uint32_t n)
{
    if (children.count != 0 || n <= children.capacity)
    {
        children.SetCount(n);
        return;
    }
    // Doubles from the present capacity, or from 1: an array without storage asked for 5 children
    // gets room for 8. The array holds no counted nodes here, so the old storage is dropped
    // without copying.
    uint32_t capacity = children.capacity > 0 ? children.capacity : 1;
    while (capacity < n)
    {
        capacity *= 2;
    }
    EZNode* fresh = new EZNode[capacity]();
    delete[] children.items;
    children.items = fresh;
    children.capacity = capacity;
    children.count = n;
}

// Exchanges the arrays' whole state, so no node is copied. Both callers pass a target just made or
// just cleared, which leaves the source without children.
void StealChildren(VArray<EZNode>& to, VArray<EZNode>& from)
{
    std::swap(to.count, from.count);
    std::swap(to.capacity, from.capacity);
    std::swap(to.minCapacity, from.minCapacity);
    std::swap(to.fixed, from.fixed);
    std::swap(to.items, from.items);
}

} // namespace

// mPosition is where the next search starts, not the index of the current match; Get searches
// again from it. With children Door, Key, Door and the name Door it runs 0, 1, 3: the step from 1
// finds the match at 2, and from 3 FindChild returns Null(), which ends the walk.
void EZNode::ChildIterator::Next()
{
    for (uint32_t i = mPosition; i < mNode->GetChildCount(); ++i)
    {
        if (mNode->GetChild(i).GetName() == mName)
        {
            mPosition = i + 1;
            return;
        }
    }
    mPosition = mNode->GetChildCount() + 1;
}

EZNode::EZNode(EZNode&& other) noexcept
    : mNull(other.mNull), mName(other.mName), mValues(std::move(other.mValues))
{
    StealChildren(mChildren, other.mChildren);
}

EZNode& EZNode::operator=(const EZNode& other)
{
    if (this != &other)
    {
        // Copied first: the other node may be part of this one's subtree.
        EZNode copy(other);
        *this = std::move(copy);
    }
    return *this;
}

EZNode& EZNode::operator=(EZNode&& other) noexcept
{
    if (this != &other)
    {
        // The null mark is taken over too, so a node assigned from Null() reports IsNull() itself.
        mNull = other.mNull;
        mName = other.mName;
        mValues = std::move(other.mValues);
        // The old children go before the source's are taken, so the source must not lie below this
        // node. Copy assignment meets this by moving from a separate copy.
        mChildren.Clear();
        StealChildren(mChildren, other.mChildren);
    }
    return *this;
}

EZNode& EZNode::Null()
{
    static EZNode null;
    null.mNull = 1;
    null.mName = HashedString::None();
    if (!null.mValues.IsEmpty())
    {
        null.mValues.Clear();
    }
    if (null.mChildren.count != 0)
    {
        null.mChildren.Clear();
    }
    return null;
}

void EZNode::Clear()
{
    mValues.Clear();
    mChildren.RemoveAll();
}

const VString& EZNode::GetValue(HashedString key) const
{
    return mValues.GetOrEmpty(key);
}

bool EZNode::HasValue(HashedString key) const
{
    return mValues.Contains(key);
}

void EZNode::SetText(HashedString key, const char* text)
{
    mValues.Set(key, VString(text));
}

void EZNode::SetText(HashedString key, const VString& text)
{
    mValues.Set(key, text);
}

void EZNode::SetInt(HashedString key, int32_t value)
{
    char digits[16];
    // The longest result, -2147483648, has 11 characters, so 16 are enough and the conversion
    // cannot fail. to_chars writes no terminator, hence the explicit length.
    auto result = std::to_chars(digits, digits + sizeof(digits), value);
    mValues.Set(key, VString(digits, static_cast<int32_t>(result.ptr - digits)));
}

void EZNode::SetBool(HashedString key, bool value)
{
    mValues.Set(key, VString(value ? "true" : "false"));
}

void EZNode::SetHashedString(HashedString key, HashedString value)
{
    mValues.Set(key, VString::FromOutside(value.GetText()));
}

void EZNode::RemoveValue(HashedString key)
{
    mValues.Erase(key);
}

EZNode& EZNode::FindChild(uint32_t start, HashedString name)
{
    // Linear search; a start at or past the end skips the loop and yields Null(), which
    // ChildIterator relies on to stop.
    for (uint32_t i = start; i < mChildren.count; ++i)
    {
        if (mChildren[i].mName == name)
        {
            return mChildren[i];
        }
    }
    return Null();
}

const EZNode& EZNode::FindChild(uint32_t start, HashedString name) const
{
    return const_cast<EZNode*>(this)->FindChild(start, name);
}

VArray<EZNode> EZNode::FindChildren(HashedString name) const
{
    VArray<EZNode> found;
    for (const EZNode& child : mChildren)
    {
        if (child.mName == name)
        {
            found.Add(child);
        }
    }
    return found;
}

EZNode& EZNode::GetOrAddChild(HashedString name)
{
    EZNode& found = FindChild(0, name);
    if (!found.IsNull())
    {
        return found;
    }
    EZNode fresh;
    fresh.mName = name;
    return AddChild(fresh);
}

EZNode& EZNode::AddChild(const EZNode& child)
{
    // Growth can replace the storage, so references to this node's children taken before the call
    // may not be used after it. The same holds for GetOrAddChild when it has to append.
    mChildren.Add(child);
    return mChildren[mChildren.count - 1];
}

uint32_t EZNode::RemoveChildren(HashedString name)
{
    uint32_t removed = 0;
    // Goes from the back so a removal shifts only children already examined; the decrement inside
    // the test lets the unsigned index reach 0 without wrapping into the body.
    for (uint32_t i = mChildren.count; i-- > 0;)
    {
        if (mChildren[i].mName == name)
        {
            mChildren.RemoveAt(i);
            ++removed;
        }
    }
    return removed;
}

bool EZNode::operator==(const EZNode& other) const
{
    if (mName != other.mName || mValues.GetCount() != other.mValues.GetCount() ||
        mChildren.count != other.mChildren.count)
    {
        return false;
    }
    // The counts are equal, so jt is valid whenever it is. Both maps run in key order, so equal
    // sets of values line up pair by pair whatever order they were set in.
    for (auto it = mValues.Begin(), jt = other.mValues.Begin(); it.IsValid(); it.Next(), jt.Next())
    {
        if (it.node->key != jt.node->key || it.node->value != jt.node->value)
        {
            return false;
        }
    }
    for (uint32_t i = 0; i < mChildren.count; ++i)
    {
        if (mChildren[i] != other.mChildren[i])
        {
            return false;
        }
    }
    return true;
}

// Every count is checked against the bytes left before anything is made for
// it, and each part is read within the bytes its later siblings leave over, so
// the counts of all records being read at once never claim more than the
// document holds.
bool EZNode::ReadRecord(const uint8_t* data, std::size_t limit, std::size_t& offset, EZNode& node,
                        int32_t depth)
{
    // The root is depth 0, so depth 256 is still accepted; the writer uses the same bound. It also
    // limits the recursion a document can cause.
    if (depth > kMaxDepth)
    {
        return false;
    }
    const char* nameText = nullptr;
    uint32_t nameLength = 0;
    uint32_t valueCount = 0;
    uint32_t childCount = 0;
    if (!ReadText(data, limit, offset, nameText, nameLength))
    {
        return false;
    }
    const HashedString name = HashedString::FromBytes(nameText, nameLength);
    if (!ReadU32(data, limit, offset, valueCount) || !ReadU32(data, limit, offset, childCount))
    {
        return false;
    }
    // 64-bit products, since a 32-bit count times 12 can exceed 32 bits. With 20 bytes left, one
    // value and one child (8 + 12) just fit; two children need 24 and are refused before any slot
    // is made.
    const uint64_t childBytes = uint64_t(childCount) * kMinRecord;
    if (uint64_t(valueCount) * kMinValue + childBytes > limit - offset)
    {
        return false;
    }
    node.mName = name;
    const std::size_t valueLimit = limit - static_cast<std::size_t>(childBytes);
    for (uint32_t i = 0; i < valueCount; ++i)
    {
        // Keys are interned straight from the bytes; values are made once, in place.
        const char* keyText = nullptr;
        const char* valueText = nullptr;
        uint32_t keyLength = 0;
        uint32_t valueLength = 0;
        if (!ReadText(data, valueLimit, offset, keyText, keyLength))
        {
            return false;
        }
        const HashedString key = HashedString::FromBytes(keyText, keyLength);
        if (!ReadText(data, valueLimit, offset, valueText, valueLength))
        {
            return false;
        }
        // A repeated key keeps the last value.
        node.mValues.Set(key, VString(valueText, int32_t(valueLength)));
    }
    SizeChildren(node.mChildren, childCount);
    for (uint32_t i = 0; i < childCount; ++i)
    {
        EZNode& child = node.mChildren[i];
        // SizeChildren makes new nodes only when it allocates; a slot from kept capacity may hold
        // old content, and ReadRecord adds values without clearing.
        child = EZNode();
        // Each later sibling keeps its 12-byte minimum: with limit 100 and three children the
        // limits are 76, 88 and 100.
        const std::size_t childLimit = limit - std::size_t(childCount - 1 - i) * kMinRecord;
        if (!ReadRecord(data, childLimit, offset, child, depth + 1))
        {
            return false;
        }
    }
    return true;
}

bool EZNode::WriteNode(std::string& out, const EZNode& node)
{
    const std::size_t before = out.size();
    if (!WriteRecord(out, node, 0))
    {
        out.resize(before);
        return false;
    }
    return true;
}

bool EZNode::WriteNode(std::FILE* file, const EZNode& node)
{
    // Built in memory first, so a refused tree puts nothing in the file. A short write also
    // returns false, with part of the record possibly in the file.
    std::string bytes;
    if (file == nullptr || !WriteNode(bytes, node))
    {
        return false;
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool EZNode::ReadNode(const uint8_t* data, std::size_t size, std::size_t& offset, EZNode& node)
{
    node.Clear();
    std::size_t at = offset;
    if (data == nullptr || offset > size || !ReadRecord(data, size, at, node, 0))
    {
        // A failed read may have filled part of the tree. Clear keeps the name, which ReadRecord
        // may already have set, so it is reset separately.
        node.Clear();
        node.mName = HashedString::None();
        return false;
    }
    offset = at;
    return true;
}

bool EZNode::WriteDocument(std::string& out, const EZNode& root)
{
    const std::size_t before = out.size();
    out.append(reinterpret_cast<const char*>(kHeader), kHeaderSize);
    if (!WriteNode(out, root))
    {
        out.resize(before);
        return false;
    }
    return true;
}

bool EZNode::ReadDocument(const uint8_t* data, std::size_t size, EZNode& node)
{
    node.Clear();
    if (data == nullptr || size < kHeaderSize)
    {
        return false;
    }
    std::size_t offset = kHeaderSize;
    return ReadNode(data, size, offset, node);
}

bool EZNode::LoadFile(const char* path, EZNode& node)
{
    node.Clear();
    VStreamMgr* streams = VStreamMgr::GetInstance();
    // The whole entry is read first, so the reader stops at its end even
    // inside a package.
    char* buffer = nullptr;
    int64_t size = -1;
    if (streams == nullptr || !streams->ReadFile(path, &buffer, &size, false))
    {
        return false;
    }
    bool ok = ReadDocument(reinterpret_cast<const uint8_t*>(buffer), static_cast<std::size_t>(size), node);
    delete[] buffer;
    if (!ok)
    {
        ReportDamaged(path);
    }
    return ok;
}

void EZNode::FromXml(EZNode& node, VArray<XmlNode*>& elements)
{
    for (XmlNode* element : elements)
    {
        if (element == nullptr)
        {
            continue;
        }
        EZNode child;
        child.mName =
            element->name.IsEmpty() ? HashedString::None() : HashedString::FromText(element->name.GetText());
        FromXmlElement(child, element);
        // Moved in: a deep copy per level would make the conversion quadratic in the depth.
        EZNode& slot = node.AddChild(EZNode());
        slot = std::move(child);
        // FromXmlElement has by now consumed the element's children and emptied its list, so no
        // child is deleted twice.
        delete element;
    }
    elements.RemoveAll();
}

void EZNode::FromXmlElement(EZNode& node, XmlNode* element)
{
    if (element == nullptr)
    {
        return;
    }
    for (const XmlAttribute* attribute : element->attributes)
    {
        HashedString key = attribute->name.IsEmpty() ? HashedString::None()
                                                     : HashedString::FromText(attribute->name.GetText());
        // Setting replaces, so of two attributes whose names differ only in case the later value
        // stays.
        node.SetText(key, attribute->value);
    }
    FromXml(node, element->children);
}
