// The vdd tool's XML writer and its reading of the engine's element list.
#include "DataTreeXml.h"
#include "StrictXml.h"

#include "foundation/XmlNode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace vddtool
{

namespace
{

// The two reserved elements of the escaped form: "_v" holds a value that cannot be an attribute,
// "_n" a node whose name cannot be a tag. WriteNode also spells them out literally, so a change
// here must be made there too.
const char kValueElement[] = "_v";
const char kNodeElement[] = "_n";

// An id without text becomes an empty string, since building std::string from a null pointer is
// undefined.
std::string TextOf(HashedString id)
{
    const char* text = id.GetText();
    return text != nullptr ? std::string(text) : std::string();
}

std::string TextOf(const VString& s)
{
    return std::string(s.GetText(), static_cast<size_t>(s.GetLength()));
}

// Spelled out as ranges so that the result does not depend on the locale. Bytes from 0x80 up fail,
// so names with accented letters take the escaped form.
bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameByte(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Plain ASCII XML names only; everything else takes the escaped forms.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0])))
    {
        return false;
    }
    for (char c : name)
    {
        if (!IsNameByte(static_cast<unsigned char>(c)))
        {
            return false;
        }
    }
    return true;
}

// The blanks that count as the edge of a text run: tab to carriage return (0x09-0x0D) and space.
// AppendElementText relies on this set to decide what needs a reference.
bool IsReaderSpace(char c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20;
}

void AppendCharRef(std::string& out, unsigned char c)
{
    out += "&#";
    out += std::to_string(static_cast<int>(c));
    out += ';';
}

// Control bytes become references, a tab "&#9;", because XML parsers may turn a literal tab or
// line break in an attribute into a space. Bytes from 0x80 up pass unchanged, which keeps UTF-8
// intact. Apostrophes need no escape because WriteNode uses double quotes.
void AppendAttribute(std::string& out, const std::string& text)
{
    for (char ch : text)
    {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c)
        {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                if (c < 0x20 || c == 0x7F)
                {
                    AppendCharRef(out, c);
                }
                else
                {
                    out += ch;
                }
        }
    }
}

// Line feeds stay as they are; blanks at either end are written as
// references because the reader trims text runs.
void AppendElementText(std::string& out, const std::string& text)
{
    // Finds the span between the outer blanks. For text of blanks only, first reaches the end and
    // every character counts as outer, so all are written as references.
    size_t first = 0;
    while (first < text.size() && IsReaderSpace(text[first]))
    {
        ++first;
    }
    size_t last = text.size();
    while (last > first && IsReaderSpace(text[last - 1]))
    {
        --last;
    }
    for (size_t i = 0; i < text.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool outer = i < first || i >= last;
        if (c == '&')
        {
            out += "&amp;";
        }
        else if (c == '<')
        {
            out += "&lt;";
        }
        else if (c == '>')
        {
            out += "&gt;";
        }
        else if ((c == '\n' && !outer) || (c >= 0x20 && c != 0x7F && !(outer && c == ' ')))
        {
            out += static_cast<char>(c);
        }
        else
        {
            // Takes outer blanks and control characters: " a b " becomes "&#32;a b&#32;". A
            // carriage return always comes here, since XML line-end handling would turn a raw one
            // into a line feed.
            AppendCharRef(out, c);
        }
    }
}

// True when a value must be written as a "_v" element: its key is no plain name, or it contains a
// line break. WriteNode asks this in two passes, and both must get the same answer or a value
// would be lost or written twice.
bool NeedsElement(const std::string& key, const std::string& value)
{
    return !IsPlainName(key) || value.find_first_of("\r\n") != std::string::npos;
}

// Writes the values that fit as attributes first, then the others as "_v" elements, then the
// children one level deeper. Convert reads these forms back, so the two must change together.
void WriteNode(std::string& out, const EZNode& node, int depth)
{
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    std::string name = TextOf(node.GetName());
    // "_v" and "_n" are valid XML names but would be read back as the reserved elements, so a node
    // called "_v" is written as <_n n="_v">.
    bool plain = IsPlainName(name) && name != kValueElement && name != kNodeElement;

    std::vector<std::pair<std::string, std::string>> values;
    for (auto it = node.GetValues().Begin(); it.IsValid(); it.Next())
    {
        values.emplace_back(TextOf(it.node->key), TextOf(it.node->value));
    }
    // Sorting by key makes the output independent of the order in which the container yields its
    // values. Children are not sorted and keep their order.
    std::sort(values.begin(), values.end());

    out += indent;
    if (plain)
    {
        out += '<' + name;
    }
    else
    {
        out += "<_n n=\"";
        AppendAttribute(out, name);
        out += '"';
    }
    bool hasContent = node.GetChildCount() > 0;
    for (const auto& [key, value] : values)
    {
        // In the escaped node form no value becomes an attribute, so a key called "n" cannot clash
        // with the attribute that holds the node's name.
        if (plain && !NeedsElement(key, value))
        {
            out += ' ' + key + "=\"";
            AppendAttribute(out, value);
            out += '"';
        }
        else
        {
            hasContent = true;
        }
    }
    if (!hasContent)
    {
        out += "/>\n";
        return;
    }
    out += ">\n";
    for (const auto& [key, value] : values)
    {
        if (plain && !NeedsElement(key, value))
        {
            continue;
        }
        out += indent + "  <_v k=\"";
        AppendAttribute(out, key);
        // An empty value still gets its element, so the key survives; Convert finds no text runs
        // there and stores an empty string.
        if (value.empty())
        {
            out += "\"/>\n";
            continue;
        }
        out += "\">";
        AppendElementText(out, value);
        out += "</_v>\n";
    }
    for (const EZNode& child : node.GetChildren())
    {
        WriteNode(out, child, depth + 1);
    }
    out += indent;
    out += plain ? "</" + name + ">\n" : std::string("</_n>\n");
}

// Encodes one code point in one to four bytes: 0xE9 becomes C3 A9, 0x20AC becomes E2 82 AC. The
// caller must keep the code at or below 0x10FFFF, as Decode does.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80)
    {
        out += static_cast<char>(code);
    }
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The engine's reader keeps references as they are; this form decodes them.
bool Decode(const std::string& in, std::string& out, std::string& error)
{
    out.clear();
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (in[i] != '&')
        {
            out += in[i];
            continue;
        }
        size_t end = in.find(';', i);
        // The length limit keeps a stray "&" from pairing with a semicolon far behind it. The
        // longest references needed, such as "&#x10FFFF;", stay well below 12.
        if (end == std::string::npos || end - i > 12)
        {
            error = "unterminated '&' reference";
            return false;
        }
        std::string ref = in.substr(i + 1, end - i - 1);
        if (ref == "amp")
        {
            out += '&';
        }
        else if (ref == "lt")
        {
            out += '<';
        }
        else if (ref == "gt")
        {
            out += '>';
        }
        else if (ref == "quot")
        {
            out += '"';
        }
        else if (ref == "apos")
        {
            out += '\'';
        }
        else if (ref.size() >= 2 && ref[0] == '#')
        {
            bool hex = ref[1] == 'x' || ref[1] == 'X';
            const std::string digits = ref.substr(hex ? 2 : 1);
            uint32_t code = 0;
            // Catches "&#x;", which has the prefix but no digits.
            bool ok = !digits.empty();
            for (char c : digits)
            {
                int d = (c >= '0' && c <= '9')          ? c - '0'
                        : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                        : -1;
                // Testing the code before each multiplication keeps it from wrapping: from
                // 0x10FFFF one more hex digit gives at most 0x10FFFFF. The last digit can still
                // pass the limit, so the range is tested again after the loop.
                if (d < 0 || code > 0x10FFFF)
                {
                    ok = false;
                    break;
                }
                // For "&#x41;" the digits give 4, then 4 * 16 + 1 = 65, the letter A.
                code = code * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            }
            // Zero is refused as well, because keys and names are handed on as C strings and would
            // end there.
            if (!ok || code == 0 || code > 0x10FFFF)
            {
                error = "bad character reference &" + ref + ";";
                return false;
            }
            AppendUtf8(out, code);
        }
        else
        {
            error = "unknown reference &" + ref + ";";
            return false;
        }
        i = end;
    }
    return true;
}

// Adds a value but never replaces one. Attributes and "_v" elements both come through here, so a
// key given once in each form is caught too.
bool SetValue(EZNode& node, const std::string& key, const std::string& value, std::string& error)
{
    HashedString id = HashedString::FromText(key.c_str());
    if (node.HasValue(id))
    {
        error = "key \"" + key + "\" appears twice in one node (keys ignore letter case)";
        return false;
    }
    node.SetText(id, VString(value.c_str(), static_cast<int32_t>(value.size())));
    return true;
}

// Fills node from the element: attributes first, then children in order, calling itself for child
// nodes. On failure it leaves what it has built so far, which FromXml then clears.
bool Convert(const XmlNode& element, EZNode& node, std::string& error)
{
    const std::string tag = TextOf(element.name);
    if (tag == kValueElement)
    {
        error = "<_v> stands where a node is expected";
        return false;
    }
    std::string name = tag;
    bool haveName = tag != kNodeElement;
    for (const XmlAttribute* attribute : element.attributes)
    {
        std::string key = TextOf(attribute->name);
        std::string value;
        if (!Decode(TextOf(attribute->value), value, error))
        {
            return false;
        }
        // Only a "_n" element gives its "n" attribute this role; on an ordinary element "n" is a
        // value like any other.
        if (!haveName && key == "n")
        {
            name = value;
            haveName = true;
            continue;
        }
        if (!SetValue(node, key, value, error))
        {
            return false;
        }
    }
    if (!haveName)
    {
        error = "<_n> without its n attribute";
        return false;
    }
    node.SetName(HashedString::FromText(name.c_str()));
    if (element.texts.count > 0)
    {
        error = "text inside <" + tag + "> (values are attributes or <_v> elements)";
        return false;
    }
    for (const XmlNode* child : element.children)
    {
        if (TextOf(child->name) != kValueElement)
        {
            // The child is added empty and then filled in place through the reference AddChild
            // returns, so no finished subtree has to be copied.
            if (!Convert(*child, node.AddChild(EZNode()), error))
            {
                return false;
            }
            continue;
        }
        // The count is tested first, so that indexing the first attribute is valid here and in the
        // decoding below.
        if (child->attributes.count != 1 || TextOf(child->attributes[0]->name) != "k" ||
            child->children.count > 0)
        {
            error = "<_v> takes exactly one attribute k and only text";
            return false;
        }
        std::string key;
        std::string raw;
        std::string value;
        for (const VString& run : child->texts)
        {
            // The runs are joined before decoding, so the value is decoded as one text.
            raw += TextOf(run);
        }
        // The order matters: key and value must both be decoded before SetValue uses them, and the
        // first failure stops the chain with its own message in error.
        if (!Decode(TextOf(child->attributes[0]->value), key, error) || !Decode(raw, value, error) ||
            !SetValue(node, key, value, error))
        {
            return false;
        }
    }
    return true;
}

} // namespace

std::string ToXml(const EZNode& root)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    WriteNode(out, root, 0);
    return out;
}

// Checks the text strictly, parses it with the engine's reader and converts the single document
// element. Root is emptied at the start and again on failure, so callers never see a half-built
// tree.
bool FromXml(const std::string& text, EZNode& root, std::string& error)
{
    root = EZNode();
    // The size must fit the int32_t length passed to ParseText, and a zero byte marks the input as
    // not being text.
    if (text.size() > 0x7FFFFFFF || std::memchr(text.data(), 0, text.size()) != nullptr)
    {
        error = "not a text file";
        return false;
    }
    // Runs before the engine's reader, so that only text that passed this check is parsed, and its
    // message reaches the caller unchanged.
    if (!CheckWellFormed(text, error))
    {
        return false;
    }
    VArray<XmlNode*> list;
    bool whole = XmlNode::ParseText(list, text.data(), static_cast<int32_t>(text.size()), nullptr);
    bool ok = false;
    if (!whole)
    {
        error = "elements nested too deeply";
    }
    else if (list.count != 1)
    {
        error = list.count == 0 ? "no document element" : "more than one document element";
    }
    else
    {
        ok = Convert(*list[0], root, error);
    }
    // Reached on success and on each failure after parsing, so the parsed elements are always
    // released. It must stay behind Convert, which reads them.
    XmlNode::DestroyList(list);
    if (!ok)
    {
        root = EZNode();
    }
    return ok;
}

} // namespace vddtool
