// Device translations: the shipped document, the selected device's record and
// the XML export for authoring.
#include "input/VDeviceTranslations.h"

#include "foundation/EZNode.h"
#include "foundation/FileUtils.h"
#include "foundation/VCoreApp.h"
#include "input/VInputHandler.h"
#include "platform/Files.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
// The one instance. It is null until the first GetInstance call and again after DestroyInstance,
// and GetExisting hands it out as it stands, so callers of that one must test for null.
VDeviceTranslations* gTranslations = nullptr;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Reads vendor and product ids as hexadecimal with or without a 0x prefix. Text with no leading
// hex digit gives 0. The mask keeps the low 16 bits, so "1045E" becomes 0x045E and one half of a
// key cannot spill into the other.
uint16_t ParseHex16(const VString& text)
{
    return static_cast<uint16_t>(std::strtoul(text.GetText(), nullptr, 16) & 0xFFFFu);
}

// Only the letters of text are folded, so word has to be given in lower case. Both must end
// together: "but" and "buttons" do not match "button".
bool SameTextNoCase(const VString& text, const char* word)
{
    const char* a = text.GetText();
    for (; *a != 0 && *word != 0; ++a, ++word)
    {
        const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        if (ca != *word)
        {
            return false;
        }
    }
    return *a == 0 && *word == 0;
}

// Device names come from the hardware: quote what XML would read as markup.
void AppendEscaped(std::string& out, const char* text)
{
    for (const char* p = text; *p != 0; ++p)
    {
        switch (*p)
        {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // XML readers turn raw line breaks and tabs inside an attribute value into spaces, so
            // these three go out as character references to survive a round trip.
            case '\r': out += "&#13;"; break;
            case '\n': out += "&#10;"; break;
            case '\t': out += "&#9;"; break;
            default: out.push_back(*p); break;
        }
    }
}

void AppendDesc(std::string& out, const char* element, const BindingDesc& d)
{
    char line[160];
    // The kind decides which union member may be read: index for a button, direction for an axis.
    // A descriptor of neither kind adds nothing to the output.
    if (d.kind == BindingDesc::kButton)
    {
        std::snprintf(line, sizeof(line), "\t\t\t<%s type=\"button\" input=\"%d\" index=\"%d\" />\r\n", element,
                      d.input, d.index);
    }
    else if (d.kind == BindingDesc::kAxis)
    {
        std::snprintf(line, sizeof(line), "\t\t\t<%s type=\"axis\" input=\"%d\" speed=\"%f\" />\r\n", element,
                      d.input, static_cast<double>(d.direction));
    }
    else
    {
        return;
    }
    out += line;
}
} // namespace

VDeviceTranslations* VDeviceTranslations::GetInstance()
{
    // Nothing is created once the application is exiting, so a late call cannot bring the object
    // back after DestroyInstance. The result is then null, as it is when the allocation fails.
    if (gTranslations == nullptr && !VCoreApp::IsExiting())
    {
        gTranslations = new (std::nothrow) VDeviceTranslations();
    }
    return gTranslations;
}

VDeviceTranslations* VDeviceTranslations::GetExisting()
{
    return gTranslations;
}

void VDeviceTranslations::DestroyInstance()
{
    delete gTranslations;
    gTranslations = nullptr;
}

BindingDesc VDeviceTranslations::ParseDescriptor(const EZNode& node)
{
    static const HashedString type = Id("Type");
    static const HashedString input = Id("Input");
    static const HashedString index = Id("Index");
    static const HashedString speed = Id("Speed");
    BindingDesc d;
    const VString& kind = node.GetValue(type);
    if (SameTextNoCase(kind, "button"))
    {
        d.kind = BindingDesc::kButton;
        // Text without a leading number gives 0, which is no button or axis input, so such a
        // descriptor evaluates to 0.
        d.input = std::atoi(node.GetValue(input).GetText());
        d.index = std::atoi(node.GetValue(index).GetText());
    }
    else if (SameTextNoCase(kind, "axis"))
    {
        d.kind = BindingDesc::kAxis;
        d.input = std::atoi(node.GetValue(input).GetText());
        // Speed goes into the union slot that index shares, which is why each branch sets just its
        // own member. "-1.0" gives the minus direction, and text without a number gives 0, which
        // never fires.
        d.direction = std::strtof(node.GetValue(speed).GetText(), nullptr);
    }
    return d;
}

void VDeviceTranslations::Load(const EZNode& root)
{
    static const HashedString devices = Id("Devices");
    static const HashedString device = Id("Device");
    static const HashedString translation = Id("Translation");
    static const HashedString defInput = Id("DefInput");
    static const HashedString newInput = Id("NewInput");
    static const HashedString vid = Id("VID");
    static const HashedString pid = Id("PID");
    static const HashedString name = Id("Name");
    for (EZNode::ChildIterator d(devices, root); d.IsValid(); d.Next())
    {
        for (EZNode::ChildIterator e(device, d.Get()); e.IsValid(); e.Next())
        {
            const EZNode& node = e.Get();
            // Device nodes with the same ids share one record: their pairs are appended and the
            // last name wins. RefreshBindings takes the first matching pair, so the one loaded
            // earlier has precedence.
            VDeviceTranslation& record =
                GetOrCreate(MakeKey(ParseHex16(node.GetValue(vid)), ParseHex16(node.GetValue(pid))));
            record.name = node.GetValue(name);
            for (EZNode::ChildIterator t(translation, node); t.IsValid(); t.Next())
            {
                BindingTranslation pair;
                pair.defInput = ParseDescriptor(t.Get().FindChild(0, defInput));
                pair.newInput = ParseDescriptor(t.Get().FindChild(0, newInput));
                record.pairs.Add(pair);
            }
        }
    }
}

// Worked out on each call, so a change of device takes effect without any stored state. Vendor
// 0x1234 with product 0x00AB gives 0x123400AB. With no handler or no selected device the key is 0,
// and the editing methods then work on the record under 0.
uint32_t VDeviceTranslations::CurrentKey() const
{
    const VInputHandler* h = VInputHandler::GetExisting();
    const VInputDevice* selected = h != nullptr ? h->GetSelectedDevice() : nullptr;
    return selected != nullptr ? MakeKey(selected->vendorId, selected->productId) : 0;
}

const VDeviceTranslation* VDeviceTranslations::Find(uint32_t key) const
{
    const auto* node = mRecords.Find(key);
    return node != nullptr ? &node->value : nullptr;
}

const VDeviceTranslation& VDeviceTranslations::GetCurrent() const
{
    // Static, so the returned reference outlives the call. Looking up an unknown device this way
    // adds no record for BuildXml to write.
    static const VDeviceTranslation empty;
    const VDeviceTranslation* found = Find(CurrentKey());
    return found != nullptr ? *found : empty;
}

void VDeviceTranslations::ClearCurrent()
{
    GetOrCreate(CurrentKey()).pairs.RemoveAll();
}

// Appends without looking for an earlier pair with the same standard input. RefreshBindings would
// keep using the earlier one, so call ClearCurrent before entering a new set.
void VDeviceTranslations::AddPair(const BindingDesc& defInput, const BindingDesc& newInput)
{
    BindingTranslation pair;
    pair.defInput = defInput;
    pair.newInput = newInput;
    GetOrCreate(CurrentKey()).pairs.Add(pair);
}

void VDeviceTranslations::SetCurrentName()
{
    const VInputHandler* h = VInputHandler::GetExisting();
    VDeviceTranslation& record = GetOrCreate(CurrentKey());
    record.name = h != nullptr ? h->GetCurrentDeviceDisplayName() : VString();
}

std::string VDeviceTranslations::BuildXml() const
{
    std::string out = "<devices>\r\n";
    for (auto it = mRecords.Begin(); it.IsValid(); it.Next())
    {
        char head[64];
        // The key is split back into its halves and padded to four digits: 0x123400AB writes
        // vid="1234" and pid="00ab", the form ParseHex16 reads. The name has no fixed length, so
        // it is appended separately instead of going through this buffer.
        std::snprintf(head, sizeof(head), "\t<device vid=\"%04x\" pid=\"%04x\" name=\"", it.node->key >> 16,
                      it.node->key & 0xFFFFu);
        out += head;
        AppendEscaped(out, it.node->value.name.GetText());
        out += "\">\r\n";
        for (const BindingTranslation& p : it.node->value.pairs)
        {
            out += "\t\t<translation>\r\n";
            AppendDesc(out, "definput", p.defInput);
            AppendDesc(out, "newinput", p.newInput);
            out += "\t\t</translation>\r\n";
        }
        out += "\t</device>\r\n";
    }
    out += "</devices>\r\n";
    return out;
}

bool VDeviceTranslations::ExportXml(const char* path) const
{
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    return WriteFileReplacing(path, BuildXml());
}
