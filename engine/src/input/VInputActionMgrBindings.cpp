// The bindings file "ControlBindings.bnd": little-endian u32 fields; the
// header "xbnd", version, tag "vost" (from 3); the device translation records
// (from 4, named from 5); the groups with their actions and bindings, every
// name stored with its zero byte. The oldest layout starts ".bnd" and goes
// straight to the groups.
#include "input/VInputActionMgr.h"

#include "foundation/FileUtils.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "input/VDeviceTranslations.h"
#include "platform/Files.h"

#include <cstring>
#include <vector>

namespace
{
// The text is dropped when there is no application object or its logging is off, so callers cannot
// count on a report having been written.
void Report(const char* text)
{
    if (VCoreApp* app = VCoreApp::GetInstance(); app != nullptr && app->DoLogging())
    {
        VLog::Log(text);
    }
}

// Copies the four bytes of index unchanged instead of converting the value, so Desc gets back
// exactly the same bits.
uint32_t RawBits(const BindingDesc& d)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &d.index, sizeof(bits));
    return bits;
}

// Writes twelve bytes in the order Desc reads them: kind, input, index. A negative kind or input
// survives the unsigned cast and the cast back. lastUsed is not stored.
void PutDesc(std::string& out, const BindingDesc& d)
{
    AppendU32LE(out, static_cast<uint32_t>(d.kind));
    AppendU32LE(out, static_cast<uint32_t>(d.input));
    AppendU32LE(out, RawBits(d));
}

// The stored length counts the zero byte: "Fire" gives 5 and then five bytes. An id without text
// gives length 1 and a lone zero byte, which Name accepts as an empty name; a length of 0 would be
// refused.
void PutName(std::string& out, HashedString id)
{
    const char* text = id.GetText();
    const uint32_t n = text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0;
    AppendU32LE(out, n + 1);
    out.append(text != nullptr ? text : "", n);
    out.push_back('\0');
}

// Every read is bounded by the bytes left; a failed read leaves the reader
// failed for good, so one test at the end covers a whole block.
struct Reader
{
    const uint8_t* data;
    std::size_t size;
    // Must not pass size, or Left would wrap round to a huge number; each read here therefore
    // tests the bytes left before it moves.
    std::size_t offset = 0;
    bool ok = true;

    std::size_t Left() const { return size - offset; }

    uint32_t U32()
    {
        if (!ok || Left() < 4)
        {
            ok = false;
            return 0;
        }
        const uint8_t* p = data + offset;
        offset += 4;
        // Put together byte by byte, so neither the alignment of the data nor the byte order of
        // the machine matters.
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }

    // A count of records of at least minBytes each, refused when the bytes
    // left could not hold them.
    uint32_t Count(std::size_t minBytes)
    {
        const uint32_t n = U32();
        // Widened to 64 bits because the product can overflow 32: 0x20000000 records of 8 bytes
        // would wrap to 0 and pass the test.
        if (ok && static_cast<uint64_t>(n) * minBytes > Left())
        {
            ok = false;
        }
        // A refused count reads as 0, so the caller's loop does not run and nothing is stored for
        // it.
        return ok ? n : 0;
    }

    BindingDesc Desc()
    {
        BindingDesc d;
        d.kind = static_cast<int32_t>(U32());
        d.input = static_cast<int32_t>(U32());
        const uint32_t bits = U32();
        std::memcpy(&d.index, &bits, sizeof(bits));
        d.lastUsed = 0.0f;
        return d;
    }

    // A name stored with its zero byte; one without a zero byte inside its
    // length is damage.
    std::string Name()
    {
        const uint32_t n = U32();
        if (!ok || n == 0 || n > Left())
        {
            ok = false;
            return std::string();
        }
        const char* p = reinterpret_cast<const char*>(data + offset);
        const void* zero = std::memchr(p, 0, n);
        // Steps over the whole stored length even when the zero byte comes earlier, so the next
        // field is found where the writer put it.
        offset += n;
        if (zero == nullptr)
        {
            ok = false;
            return std::string();
        }
        return std::string(p, static_cast<const char*>(zero));
    }
};

// The staged types hold what was parsed until the end of the data is reached, so damage found late
// leaves the live bindings and translations untouched.
struct StagedRecord
{
    uint32_t key = 0;
    VString name;
    VArray<BindingTranslation> pairs;
};

struct StagedAction
{
    std::string name;
    VArray<BindingDesc> bindings;
};

struct StagedGroup
{
    std::string name;
    std::vector<StagedAction> actions;
};
} // namespace

// Parses everything into staged lists, then applies translations before bindings. The hold turns
// all refreshes on the way into one when the method returns, and that one also runs on a false
// return.
bool VInputActionMgr::ReadBindings(const uint8_t* data, std::size_t size)
{
    const RefreshHold hold(*this);
    // Only ".bnd" is told apart; any other first word is a versioned header.
    Reader r{data, size};
    r.U32();
    uint32_t version = 1;
    if (!r.ok)
    {
        return false;
    }
    // The successful read above proves that four bytes are there, so the raw compare stays in
    // bounds. Data starting with ".bnd" keeps version 1 and goes on to the groups at offset 4.
    if (std::memcmp(data, ".bnd", 4) != 0)
    {
        version = r.U32();
        if (version >= 3)
        {
            r.U32();
            // The tag is the third word, at offset 8; r.ok must be tested first, as it shows that
            // twelve bytes exist.
            if (!r.ok || std::memcmp(data + 8, "vost", 4) != 0)
            {
                return false;
            }
        }
    }

    std::vector<StagedRecord> records;
    if (version >= 4)
    {
        // The smallest possible record: key, name length and pair count make 12 bytes, and without
        // the name 8.
        const uint32_t n = r.Count(version >= 5 ? 12 : 8);
        for (uint32_t i = 0; i < n && r.ok; ++i)
        {
            StagedRecord rec;
            rec.key = r.U32();
            rec.name = VString("(Unknown)");
            if (version >= 5)
            {
                // Works on the reader's offset directly and reports failure by its result, not
                // through r.ok, so it needs its own return.
                if (!ReadLengthPrefixedText(data, size, r.offset, rec.name))
                {
                    return false;
                }
            }
            // A pair is two descriptors of 12 bytes each.
            const uint32_t pairs = r.Count(24);
            for (uint32_t k = 0; k < pairs && r.ok; ++k)
            {
                BindingTranslation p;
                p.defInput = r.Desc();
                p.newInput = r.Desc();
                rec.pairs.Add(p);
            }
            records.push_back(std::move(rec));
        }
    }

    std::vector<StagedGroup> groups;
    const uint32_t groupCount = r.Count(8);
    for (uint32_t g = 0; g < groupCount && r.ok; ++g)
    {
        StagedGroup group;
        group.name = r.Name();
        const uint32_t actionCount = r.Count(8);
        for (uint32_t a = 0; a < actionCount && r.ok; ++a)
        {
            StagedAction action;
            action.name = r.Name();
            const uint32_t bindingCount = r.Count(12);
            for (uint32_t b = 0; b < bindingCount && r.ok; ++b)
            {
                action.bindings.Add(r.Desc());
            }
            group.actions.push_back(std::move(action));
        }
        groups.push_back(std::move(group));
    }
    if (!r.ok)
    {
        return false;
    }

    // The whole file was read: only now does it replace anything.
    if (!records.empty())
    {
        VDeviceTranslations* translations = VDeviceTranslations::GetInstance();
        for (StagedRecord& rec : records)
        {
            // A record with the same key is overwritten; translations whose keys are not in the
            // file stay as they were.
            VDeviceTranslation& t = translations->GetOrCreate(rec.key);
            t.name = rec.name;
            t.pairs = rec.pairs;
        }
        RefreshBindings();
    }
    for (const StagedGroup& sg : groups)
    {
        const HashedString groupId = HashedString::FromText(sg.name.c_str());
        for (const StagedAction& sa : sg.actions)
        {
            const HashedString actionId = HashedString::FromText(sa.name.c_str());
            VInputAction* action = GetAction(groupId, actionId);
            // Names that match no action are skipped, so a file may list groups or actions this
            // program does not have.
            if (action == nullptr)
            {
                continue;
            }
            // The file's list replaces the defaults: an action stored with no bindings ends
            // unbound, while one the file does not mention keeps its defaults unless a conflict
            // takes them.
            action->bindings.RemoveAll();
            for (const BindingDesc& d : sa.bindings)
            {
                // Must come before Add, since it clears the input from the target too. An input
                // listed twice thus ends up once, and between two actions outside a shared combo
                // the later one in the file keeps it.
                RemoveConflicts(groupId, actionId, d);
                action->bindings.Add(d);
            }
        }
    }
    RefreshBindings();
    return true;
}

void VInputActionMgr::LoadBindings(const char* path)
{
    {
        // The hold ends with this block, so the defaults are already effective on each of the
        // early returns below.
        const RefreshHold hold(*this);
        ClearBindings(false);
        if (VCoreApp* app = VCoreApp::GetStored())
        {
            app->SetUpDefaultControlBindings();
        }
    }
    if (path == nullptr || *path == 0)
    {
        return;
    }
    const std::string real = platform::MapPath(path);
    std::vector<uint8_t> bytes;
    if (!platform::FileExists(real))
    {
        // Only the defaults are bound at this point, so they are what gets written.
        SaveBindings(path);
        return;
    }
    if (!platform::ReadWholeFile(real, bytes))
    {
        // No save here: the file exists and may still be good, so it must not be replaced by the
        // defaults.
        Report("The control bindings file could not be read; the default bindings are in use");
        return;
    }
    if (!ReadBindings(bytes.data(), bytes.size()))
    {
        // Keep the player's file aside so the next save cannot overwrite it.
        const std::string aside = std::string(path) + ".damaged";
        RenameFile(aside.c_str(), path);
        Report("The control bindings file is damaged; the default bindings are in use and the file was kept "
               "as ControlBindings.bnd.damaged");
    }
}

// Field order and widths must match ReadBindings exactly, as the data holds no field markers to
// recover by.
std::string VInputActionMgr::WriteBindings() const
{
    std::string out("xbnd", 4);
    AppendU32LE(out, 5);
    out.append("vost", 4);

    VMap<uint32_t, VDeviceTranslation> copy;
    // Without a translations object the map stays empty and a record count of 0 is written.
    if (const VDeviceTranslations* translations = VDeviceTranslations::GetExisting())
    {
        copy = translations->GetRecords();
    }
    AppendU32LE(out, static_cast<uint32_t>(copy.GetCount()));
    for (auto it = copy.Begin(); it.IsValid(); it.Next())
    {
        const VDeviceTranslation& t = it.node->value;
        AppendU32LE(out, it.node->key);
        // Unlike PutName, this length has no zero byte in it and none is written.
        AppendU32LE(out, static_cast<uint32_t>(t.name.GetLength()));
        out.append(t.name.GetText(), static_cast<std::size_t>(t.name.GetLength()));
        AppendU32LE(out, t.pairs.count);
        for (const BindingTranslation& p : t.pairs)
        {
            PutDesc(out, p.defInput);
            PutDesc(out, p.newInput);
        }
    }

    AppendU32LE(out, mGroups.count);
    for (const VInputGroup* g : mGroups)
    {
        PutName(out, g->id);
        AppendU32LE(out, g->actions.count);
        for (const VInputAction* a : g->actions)
        {
            PutName(out, a->id);
            AppendU32LE(out, a->bindings.count);
            for (const BindingDesc& d : a->bindings)
            {
                PutDesc(out, d);
            }
        }
    }
    return out;
}

bool VInputActionMgr::SaveBindings(const char* path) const
{
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    if (!WriteFileReplacing(path, WriteBindings()))
    {
        Report("The control bindings file could not be written; the old file is kept");
        return false;
    }
    return true;
}
