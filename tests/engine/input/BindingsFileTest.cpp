// The bindings file: the old layouts, the translation records, loading over
// the defaults, the round trip, and damaged or unwritable files.
#include "ActionTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace inputtest;

namespace
{
// Bytes of a bindings file, built field by field.
struct Bytes
{
    std::string s;
    // Appends exactly n bytes with no length and no closing zero. It serves for the four-byte tags
    // and for device names, whose length is written separately.
    Bytes& Raw(const char* text, size_t n)
    {
        s.append(text, n);
        return *this;
    }
    // Lowest byte first, whatever the byte order of the machine: 0x045E028E becomes 8E 02 5E 04.
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
        {
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    // The length counts the closing zero, so "Jump" is written as 5 followed by five bytes. Group
    // and action names have this form; device names do not.
    Bytes& Name(const char* text)
    {
        U32(static_cast<uint32_t>(std::strlen(text) + 1));
        s.append(text, std::strlen(text) + 1);
        return *this;
    }
    // A descriptor takes 12 bytes: kind, input and index. Kind 1 with input 1 is a keyboard key,
    // and the index is then its key code.
    Bytes& Desc(int32_t kind, int32_t input, int32_t index)
    {
        return U32(static_cast<uint32_t>(kind)).U32(static_cast<uint32_t>(input)).U32(static_cast<uint32_t>(index));
    }
};

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line-end bytes as they are, which the byte-for-byte comparisons rely on. A
    // file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Replaces any older content. The stream closes on return, so the bytes are in the file before
    // the manager opens it.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class BindingsFileTest : public ActionTest
{
protected:
    void SetUp() override
    {
        // Must run first, since it creates the manager used below. The combo of Jump and Enter
        // matters to the loading tests: its members may share a key, while other actions of the
        // group lose a key that Jump takes.
        ActionTest::SetUp();
        mgr->AddGroup(Id("Gameplay"), true, true, false, false);
        for (const char* a : {"MoveLeft", "Jump", "Enter", "Bomb"})
        {
            mgr->AddAction(Id("Gameplay"), Id(a), false);
        }
        mgr->AddGroup(Id("Menus"), false, false, true, false);
        mgr->AddAction(Id("Menus"), Id("Accept"), false);
        VArray<HashedString> combo;
        combo.Add(Id("Jump"));
        combo.Add(Id("Enter"));
        mgr->AddCombo(Id("Gameplay"), combo);
        app.defaults = [this] {
            mgr->BindInput(Id("Gameplay"), Id("MoveLeft"), BindingDesc::Button(1, 203));
            mgr->BindInput(Id("Gameplay"), Id("Jump"), BindingDesc::Button(1, 57));
            mgr->BindInput(Id("Gameplay"), Id("Enter"), BindingDesc::Button(1, 200));
            mgr->BindInput(Id("Gameplay"), Id("Bomb"), BindingDesc::Button(1, 16));
            mgr->BindInput(Id("Menus"), Id("Accept"), BindingDesc::Button(1, 28));
        };
        // This is the first of the counted calls; a later LoadBindings makes another through the
        // same function.
        app.SetUpDefaultControlBindings();
    }

    const VInputAction& Action(const char* group, const char* action)
    {
        // The result is used without a null check, so the names must be ones that SetUp added.
        return *mgr->GetAction(Id(group), Id(action));
    }
    std::string Path(const char* name) const { return EngineForm(folder.Path(name)); }
    bool Read(const std::string& bytes)
    {
        return mgr->ReadBindings(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    void ClearAndReload(const std::string& bytes)
    {
        // Both the bindings and the translation records are emptied, so whatever is there
        // afterwards came from the bytes. A failed ASSERT here leaves only this helper; the
        // calling test runs on.
        mgr->ClearBindings(false);
        VDeviceTranslations::GetInstance()->Clear();
        ASSERT_TRUE(Read(bytes));
    }

    platformtest::TempFolder folder;
};

// A current-layout file whose Gameplay/Jump holds the bindings given.
Bytes JumpFile(std::initializer_list<int32_t> keys)
{
    Bytes b;
    // In order: file tag, version 5, second tag, number of translation records (none), number of
    // groups, group name, number of actions, action name. The binding count and the descriptors
    // follow.
    b.Raw("xbnd", 4).U32(5).Raw("vost", 4).U32(0).U32(1).Name("Gameplay").U32(1).Name("Jump");
    b.U32(static_cast<uint32_t>(keys.size()));
    for (int32_t k : keys)
    {
        b.Desc(1, 1, k);
    }
    return b;
}
} // namespace

TEST_F(BindingsFileTest, AListedActionTakesTheFilesBindingsAndOthersLoseThemExceptComboPartners)
{
    // Jump takes the Bomb key and the Enter key; Enter is its combo partner.
    const Bytes b = JumpFile({16, 200});
    ASSERT_TRUE(mgr->ReadBindings(reinterpret_cast<const uint8_t*>(b.s.data()), b.s.size()));
    EXPECT_EQ(Action("Gameplay", "Jump").bindings.count, 2u);
    EXPECT_EQ(Action("Gameplay", "Jump").bindings[0].index, 16);
    EXPECT_EQ(Action("Gameplay", "Bomb").bindings.count, 0u);
    EXPECT_EQ(Action("Gameplay", "Enter").bindings.count, 1u);
    EXPECT_EQ(Action("Gameplay", "MoveLeft").bindings.count, 1u); // not listed: defaults
    EXPECT_EQ(Action("Menus", "Accept").bindings.count, 1u);
}

TEST_F(BindingsFileTest, VersionOneHasNoTagAndVersionFourNamesItsRecordsUnknown)
{
    Bytes v1;
    // The oldest layout has its own file tag and just one number before the first group name. It
    // holds no translation records, and reading it must not create the translations object either.
    v1.Raw(".bnd", 4).U32(1).Name("Gameplay").U32(1).Name("Bomb").U32(1).Desc(1, 1, 48);
    ASSERT_TRUE(mgr->ReadBindings(reinterpret_cast<const uint8_t*>(v1.s.data()), v1.s.size()));
    EXPECT_EQ(Action("Gameplay", "Bomb").bindings[0].index, 48);
    EXPECT_EQ(VDeviceTranslations::GetExisting(), nullptr);

    Bytes v4;
    // In version 4 a record is its device key, then the pair count, then the pairs; there is no
    // name, so the reader fills in "(Unknown)". Each pair holds the standard input first and the
    // device's input second. The closing 0 is the group count.
    v4.Raw("xbnd", 4).U32(4).Raw("vost", 4).U32(1).U32(0x045E028E).U32(1).Desc(1, 4, 0x1000).Desc(1, 3, 1);
    v4.U32(0);
    ASSERT_TRUE(mgr->ReadBindings(reinterpret_cast<const uint8_t*>(v4.s.data()), v4.s.size()));
    const VDeviceTranslation* rec = VDeviceTranslations::GetInstance()->Find(0x045E028E);
    ASSERT_NE(rec, nullptr);
    EXPECT_STREQ(rec->name.GetText(), "(Unknown)");
    ASSERT_EQ(rec->pairs.count, 1u);
    EXPECT_EQ(rec->pairs[0].newInput.input, 3);

    // Version 2 and 3 layouts.
    Bytes v2;
    // Version 2 goes straight from the version to the group count. Version 3 puts the second tag
    // between them but has no record count yet.
    v2.Raw("xbnd", 4).U32(2).U32(1).Name("Gameplay").U32(1).Name("Bomb").U32(1).Desc(1, 1, 49);
    ASSERT_TRUE(mgr->ReadBindings(reinterpret_cast<const uint8_t*>(v2.s.data()), v2.s.size()));
    EXPECT_EQ(Action("Gameplay", "Bomb").bindings[0].index, 49);
    Bytes v3;
    v3.Raw("xbnd", 4).U32(3).Raw("vost", 4).U32(1).Name("Gameplay").U32(1).Name("Bomb").U32(1).Desc(1, 1, 50);
    ASSERT_TRUE(mgr->ReadBindings(reinterpret_cast<const uint8_t*>(v3.s.data()), v3.s.size()));
    EXPECT_EQ(Action("Gameplay", "Bomb").bindings[0].index, 50);
}

TEST_F(BindingsFileTest, ARecordInTheFileReplacesTheShippedPairsOfThatDevice)
{
    VDeviceTranslations* t = VDeviceTranslations::GetInstance();
    BindingTranslation shipped;
    shipped.defInput = BindingDesc::Button(4, 0x2000);
    shipped.newInput = BindingDesc::Button(3, 9);
    t->GetOrCreate(0x045E028E).pairs.Add(shipped);
    // Added twice so that the count tells replacing from appending: the file brings one pair, and
    // the result must be 1, not 3.
    t->GetOrCreate(0x045E028E).pairs.Add(shipped);
    t->GetOrCreate(0x11112222).pairs.Add(shipped);

    Bytes b;
    // Version 5 puts the name's length before the pair count. The 4 for "Pad!" counts no closing
    // zero, unlike the lengths of group and action names.
    b.Raw("xbnd", 4).U32(5).Raw("vost", 4).U32(1).U32(0x045E028E).U32(4);
    b.Raw("Pad!", 4).U32(1).Desc(1, 4, 0x1000).Desc(1, 3, 1).U32(0);
    ASSERT_TRUE(mgr->ReadBindings(reinterpret_cast<const uint8_t*>(b.s.data()), b.s.size()));
    const VDeviceTranslation* rec = t->Find(0x045E028E);
    ASSERT_EQ(rec->pairs.count, 1u);
    EXPECT_EQ(rec->pairs[0].defInput.index, 0x1000);
    EXPECT_STREQ(rec->name.GetText(), "Pad!");
    EXPECT_EQ(t->Find(0x11112222)->pairs.count, 1u); // not in the file: kept
}

TEST_F(BindingsFileTest, LoadThenSaveGivesBackTheSameFile)
{
    VDeviceTranslations* t = VDeviceTranslations::GetInstance();
    BindingTranslation p;
    p.defInput = MakeAxisBinding(34, -1.0f);
    p.newInput = MakeAxisBinding(4, -1.0f);
    // The larger key goes in first, so insertion order cannot pass for sorted order. Read as
    // signed, 0xFFFF0001 would be negative and come before 0x00010002; the check on "Ay" and "Zed"
    // rules that out.
    t->GetOrCreate(0xFFFF0001).name = VString("Zed");
    t->GetOrCreate(0xFFFF0001).pairs.Add(p);
    t->GetOrCreate(0x00010002).name = VString("Ay");
    mgr->BindInput(Id("Gameplay"), Id("MoveLeft"), MakeAxisBinding(34, -1.0f));
    const std::string first = mgr->WriteBindings();

    // Records in ascending unsigned key order; names keep their first letter case.
    EXPECT_LT(first.find("Ay"), first.find("Zed"));
    // The explicit length of 9 keeps the zero byte in the searched text, so the name must be found
    // with its ending.
    EXPECT_NE(first.find(std::string("Gameplay\0", 9)), std::string::npos);

    ClearAndReload(first);
    EXPECT_EQ(mgr->WriteBindings(), first);
    // Index 1, because the axis was added behind the default key. It shows that a negative
    // direction survives the file.
    EXPECT_FLOAT_EQ(Action("Gameplay", "MoveLeft").bindings[1].direction, -1.0f);
}

TEST_F(BindingsFileTest, DamagedBytesAreRefusedWholeAndChangeNothing)
{
    const std::string good = JumpFile({16, 200}).s;
    const std::string before = mgr->WriteBindings();
    // Every shorter length is tried, from the empty file to one byte missing, so no cut may pass
    // as a smaller valid file.
    for (size_t n = 0; n < good.size(); ++n)
    {
        EXPECT_FALSE(Read(good.substr(0, n))) << "cut at " << n;
    }
    const std::string longName(1100, 'x');
    // The counts are chosen so that a size worked out in 32 bits can wrap round: 0x15555556
    // bindings of 12 bytes come to 4294967304, which wraps to 8 and would seem to fit. The long
    // device name has all of its 1100 bytes present, so its length alone is the reason to refuse
    // it.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wrong tag", Bytes().Raw("xbnd", 4).U32(5).Raw("VOST", 4).U32(0).U32(0).s},
        {"absurd group count", Bytes().Raw("xbnd", 4).U32(5).Raw("vost", 4).U32(0).U32(0xFFFFFFFF).s},
        {"absurd record count", Bytes().Raw("xbnd", 4).U32(5).Raw("vost", 4).U32(0x40000000).U32(0).s},
        {"absurd pair count",
         Bytes().Raw("xbnd", 4).U32(5).Raw("vost", 4).U32(1).U32(7).U32(0).U32(0x7FFFFFFF).U32(0).s},
        {"device name past the end", Bytes().Raw("xbnd", 4).U32(5).Raw("vost", 4).U32(1).U32(7).U32(500).U32(0).s},
        {"device name too long",
         Bytes().Raw("xbnd", 4).U32(5).Raw("vost", 4).U32(1).U32(7).U32(1100).Raw(longName.data(), 1100).U32(0).U32(0).s},
        {"name length past the end", Bytes().Raw("xbnd", 4).U32(5).Raw("vost", 4).U32(0).U32(1).U32(0x7FFFFFF0).s},
        {"name without its zero byte",
         Bytes().Raw("xbnd", 4).U32(5).Raw("vost", 4).U32(0).U32(1).U32(4).Raw("Game", 4).U32(0).s},
        {"empty name", Bytes().Raw("xbnd", 4).U32(5).Raw("vost", 4).U32(0).U32(1).U32(0).U32(0).s},
        {"absurd binding count",
         Bytes().Raw("xbnd", 4).U32(5).Raw("vost", 4).U32(0).U32(1).Name("Gameplay").U32(1).Name("Jump").U32(0x15555556).s},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(Read(c.bytes)) << c.what;
    }
    // Compared after all the refused reads together, so a binding changed by any one of them would
    // show. The object for translations may have been created on the way, but it must hold no
    // records.
    EXPECT_EQ(mgr->WriteBindings(), before);
    EXPECT_TRUE(VDeviceTranslations::GetExisting() == nullptr ||
                VDeviceTranslations::GetExisting()->GetRecords().IsEmpty());
}

TEST_F(BindingsFileTest, NoFileGetsTheDefaultsWrittenAndAFileIsReadOverThem)
{
    const std::string path = Path("ControlBindings.bnd");
    // With the bindings emptied, the defaults found afterwards must come from the load. The count
    // of 2 is the call in SetUp plus this one.
    mgr->ClearBindings(false);
    mgr->LoadBindings(path.c_str());
    EXPECT_EQ(app.defaultsCalls, 2);
    EXPECT_EQ(ReadFile(folder.Path("ControlBindings.bnd")), mgr->WriteBindings());

    WriteFile(folder.Path("ControlBindings.bnd"), JumpFile({30}).s);
    mgr->LoadBindings(path.c_str());
    EXPECT_EQ(Action("Gameplay", "Jump").bindings[0].index, 30);
    // The file lists only Jump, so Bomb still has the default that was set before the file was
    // read.
    EXPECT_EQ(Action("Gameplay", "Bomb").bindings[0].index, 16);
}

TEST_F(BindingsFileTest, ADamagedFileKeepsTheDefaultsAndIsKeptAsideUntouched)
{
    const std::string path = Path("ControlBindings.bnd");
    std::string damaged = JumpFile({30, 31}).s;
    // The last 12-byte descriptor is left with 7 bytes. The first one, key 30, is complete, yet it
    // must not be taken over either.
    damaged.resize(damaged.size() - 5);
    WriteFile(folder.Path("ControlBindings.bnd"), damaged);
    mgr->LoadBindings(path.c_str());
    EXPECT_EQ(Action("Gameplay", "Jump").bindings.count, 1u);
    EXPECT_EQ(Action("Gameplay", "Jump").bindings[0].index, 57);
    EXPECT_EQ(ReadFile(folder.Path("ControlBindings.bnd.damaged")), damaged);

    // The save at shutdown writes the defaults without losing the player's file.
    ASSERT_TRUE(mgr->SaveBindings(path.c_str()));
    EXPECT_EQ(ReadFile(folder.Path("ControlBindings.bnd.damaged")), damaged);
}

TEST_F(BindingsFileTest, AFailedSaveLeavesTheOldFileWhole)
{
    const std::string old = JumpFile({30}).s;
    WriteFile(folder.Path("ControlBindings.bnd"), old);
    // The new file is written beside the old one first; a folder in its way fails that.
    std::filesystem::create_directory(folder.Path("ControlBindings.bnd.part"));
    EXPECT_FALSE(mgr->SaveBindings(Path("ControlBindings.bnd").c_str()));
    EXPECT_EQ(ReadFile(folder.Path("ControlBindings.bnd")), old);
    // With the folder gone the same save works, and the part file must not be left behind once it
    // has become the real one.
    std::filesystem::remove(folder.Path("ControlBindings.bnd.part"));
    EXPECT_TRUE(mgr->SaveBindings(Path("ControlBindings.bnd").c_str()));
    EXPECT_EQ(ReadFile(folder.Path("ControlBindings.bnd")), mgr->WriteBindings());
    EXPECT_FALSE(std::filesystem::exists(folder.Path("ControlBindings.bnd.part")));
}

TEST_F(BindingsFileTest, ALoadEndsWithEveryActionsEffectiveBindingsThroughTheSelectedDevice)
{
    // The load binds many inputs while it refreshes the effective bindings once.
    VDeviceTranslations* t = VDeviceTranslations::GetInstance();
    // The pairs must be in place before the load, because the effective bindings are worked out
    // from them at its end. Key 30 stands for what the file holds and 16 for a default, so both
    // sources are seen to be translated.
    t->ClearCurrent();
    t->AddPair(BindingDesc::Button(1, 30), BindingDesc::Button(1, 31));
    t->AddPair(BindingDesc::Button(1, 16), BindingDesc::Button(1, 17));
    const std::string path = Path("ControlBindings.bnd");
    WriteFile(folder.Path("ControlBindings.bnd"), JumpFile({30}).s);
    mgr->LoadBindings(path.c_str());
    const VInputAction& jump = Action("Gameplay", "Jump");
    ASSERT_EQ(jump.effectiveBindings.count, 1u);
    EXPECT_EQ(jump.effectiveBindings[0].index, 31) << "the file's key, translated";
    const VInputAction& bomb = Action("Gameplay", "Bomb");
    ASSERT_EQ(bomb.effectiveBindings.count, 1u);
    EXPECT_EQ(bomb.effectiveBindings[0].index, 17) << "a default, translated";
    for (const char* name : {"Enter", "MoveLeft"})
    {
        // No pair names these keys, so each effective list must be as long as the plain one: an
        // input without a translation is kept, not dropped.
        EXPECT_EQ(Action("Gameplay", name).effectiveBindings.count, Action("Gameplay", name).bindings.count) << name;
    }
}
