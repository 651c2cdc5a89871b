// Configuration variables: registration, deferred callbacks, text conversion,
// the configuration file's layout and read-back, and the listings.
#include "foundation/VConfigVarMgr.h"

#include "foundation/VCoreApp.h"
#include "foundation/VStreamMgr.h"

#include "InternedNames.h"
#include "UserFolder.h"
#include "platform/null/NullSystem.h"

#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using foundationtest::UserFolder;
using testnames::Spelled;

// Ids compare without regard to case, so a test may register "Width" and look up "WIDTH" and reach
// the same variable.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Plain callbacks cannot capture, so they log into one shared trail.
std::vector<std::string> gTrail;
void OnA()
{
    gTrail.push_back("A");
}
void OnB()
{
    gTrail.push_back("B");
}
// Changes B's variable as a console command would.
void OnChainToB()
{
    // Logged before the notification, so "chain" comes ahead of the "B" it causes, whether B runs
    // at once or from a queue.
    gTrail.push_back("chain");
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    // Target must be registered before this callback first runs, and registration itself runs it.
    // A lookup of an absent key makes an untyped record with no callback to notify.
    VConfigVar* var = mgr->GetVar(Id("Chain"), Id("Target"));
    // Writing the value directly tells nobody; NotifyChanged on the next line is what runs or
    // queues OnB.
    var->value.i += 1;
    mgr->NotifyChanged(*var);
}

// Gives each test an empty manager and an empty trail. The manager and the trail are both shared
// by the whole process, so variables or log entries left by one test would otherwise show up in
// the counts and listings of the next.
class ConfigVarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Destroying first matters because GetInstance would hand back a manager that some earlier
        // test left alive, with its variables still registered.
        VConfigVarMgr::DestroyInstance();
        mgr = VConfigVarMgr::GetInstance();
        ASSERT_NE(mgr, nullptr);
        gTrail.clear();
    }
    void TearDown() override
    {
        VConfigVarMgr::DestroyInstance();
        // The preset test adds this fixture's folder as a stream source, so the stream manager has
        // to go before root does.
        VStreamMgr::DestroyInstance();
    }

    // Binary mode keeps the "\r\n" pairs as they are on disk, which the exact layout checks need.
    // A file that cannot be opened reads as an empty string.
    std::string Content(const std::string& relative) const
    {
        std::ifstream in(root.Path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string Make(const std::string& relative, const std::string& bytes) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the bytes are on disk before the caller uses the path.
        std::ofstream(root.Path(relative), std::ios::binary) << bytes;
        return root.Engine(relative);
    }
    // For an unknown key GetVar makes an untyped record instead of returning null, so a misspelt
    // name here shows as a wrong type or value, not as a crash.
    VConfigVar& Var(const char* section, const char* key) { return *mgr->GetVar(Id(section), Id(key)); }
    // Ends each line with a bar, so one string comparison checks text, order and number of lines
    // together; an empty list gives an empty string.
    static std::string Lines(const VArray<VString>& lines)
    {
        std::string all;
        for (const VString& line : lines)
        {
            all += line.GetText();
            all += "|";
        }
        return all;
    }

    UserFolder root;
    // Tests that destroy the manager in mid-test must fetch this pointer again before using it,
    // since it then points at the old object.
    VConfigVarMgr* mgr = nullptr;
};

// Width logs "A" during its own registration and Height has no callback. With deferral on, VSync
// and Gamma only queue theirs, and switching it off runs them in registration order, so the trail
// grows from A to A, B, A.
TEST_F(ConfigVarTest, RegistrationCallsEachCallbackOnceOrQueuesItWhileDeferred)
{
    mgr->RegisterInt(Id("Video"), Id("Width"), 640, &OnA);
    mgr->RegisterInt(Id("Video"), Id("Height"), 480);
    EXPECT_EQ(gTrail, (std::vector<std::string>{"A"}));

    mgr->SetDeferCallbacks(true);
    mgr->RegisterBool(Id("Video"), Id("VSync"), true, &OnB);
    mgr->RegisterFloat(Id("Video"), Id("Gamma"), 1.0f, &OnA);
    EXPECT_EQ(gTrail, (std::vector<std::string>{"A"}));
    mgr->SetDeferCallbacks(false);
    EXPECT_EQ(gTrail, (std::vector<std::string>{"A", "B", "A"}));

    // The different case proves that the lookup finds the registered record. The count of four
    // further down shows that no fifth record was made for this spelling.
    const VConfigVar& width = Var("video", "WIDTH");
    EXPECT_EQ(width.type, VConfigVarType::Int);
    EXPECT_EQ(width.value.i, 640);
    EXPECT_EQ(width.defaultValue.i, 640);
    EXPECT_EQ(mgr->GetSection(Id("Video"))->vars.count, 4u);
}

// One and Two share OnA, yet it runs twice, so the queue holds changes and does not merge equal
// functions. OnChainToB runs during the flush and notifies Target, whose OnB must still run before
// SetDeferCallbacks(false) returns, not wait for a later flush.
TEST_F(ConfigVarTest, DeferredCallbacksRunPerChangeAndChainWithinOneFlush)
{
    mgr->RegisterInt(Id("Chain"), Id("One"), 0, &OnA);
    mgr->RegisterInt(Id("Chain"), Id("Two"), 0, &OnA);
    mgr->RegisterInt(Id("Chain"), Id("Target"), 0, &OnB);
    mgr->RegisterInt(Id("Chain"), Id("Three"), 0, &OnChainToB);
    // Registration alone has already logged A, A, B, chain, B, because registering Three ran
    // OnChainToB and raised Target from 0 to 1.
    gTrail.clear();

    mgr->SetDeferCallbacks(true);
    mgr->SetDeferCallbacks(true); // a second set changes nothing
    for (const char* key : {"One", "Two", "Three"})
    {
        VConfigVar& var = Var("Chain", key);
        var.value.i = 5;
        mgr->NotifyChanged(var);
    }
    EXPECT_TRUE(gTrail.empty());
    mgr->SetDeferCallbacks(false);
    EXPECT_EQ(gTrail, (std::vector<std::string>{"A", "A", "chain", "B"}));
    EXPECT_EQ(Var("Chain", "Target").value.i, 2); // once at registration, once in the flush
    EXPECT_FALSE(mgr->GetDeferCallbacks());

    gTrail.clear();
    mgr->SetDeferCallbacks(false); // nothing queued any more
    EXPECT_TRUE(gTrail.empty());
}

// The queue still holds OnA when the manager goes. Teardown must throw it away, not flush it, so
// the trail stays empty. TearDown then destroys again, which works because it goes through the
// static call and not through mgr.
TEST_F(ConfigVarTest, QueuedCallbacksAreDroppedAtTeardown)
{
    mgr->SetDeferCallbacks(true);
    mgr->RegisterInt(Id("S"), Id("K"), 1, &OnA);
    VConfigVarMgr::DestroyInstance();
    EXPECT_TRUE(gTrail.empty());
}

// The lenient conversion takes the longest usable start of the text and never refuses: "42abc"
// gives 42, "abc" gives 0 and not the default, and integers too large stop at the 32-bit limits.
// In colours, blanks after a comma are skipped, but a blank before one ends the reading, so "1
// ,2,3,4" gives 1, 0, 0, 0. Parts not given become 0 and a fifth is ignored.
TEST_F(ConfigVarTest, ParseValueConvertsByTheRegisteredType)
{
    struct Case
    {
        VConfigVarType type;
        const char* text;
        // A double holds both 32-bit integer limits exactly, so one array serves every type.
        // Scalars use the first element, booleans are written as 1 or 0, and elements left out are
        // zero.
        double expected[4];
    };
    const Case cases[] = {
        {VConfigVarType::Int, "42abc", {42}},
        {VConfigVarType::Int, "  -7", {-7}},
        {VConfigVarType::Int, "abc", {0}},
        {VConfigVarType::Int, "99999999999", {2147483647.0}},
        {VConfigVarType::Int, "-99999999999", {-2147483648.0}},
        {VConfigVarType::Float, "2.5x", {2.5f}},
        {VConfigVarType::Float, "", {0}},
        {VConfigVarType::Bool, "yes", {1}},
        {VConfigVarType::Bool, "OFF", {0}},
        {VConfigVarType::Bool, "2", {1}},
        {VConfigVarType::Bool, "maybe", {0}},
        {VConfigVarType::Color, "1,0.5", {1, 0.5f, 0, 0}},
        {VConfigVarType::Color, "0.25, 0.5,  0.75, 1", {0.25f, 0.5f, 0.75f, 1}},
        {VConfigVarType::Color, "1 ,2,3,4", {1, 0, 0, 0}},
        {VConfigVarType::Color, "x", {0, 0, 0, 0}},
        {VConfigVarType::Color, "1,2,3,4,5", {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Each case registers T.V again. In one manager that would add a second record under the
        // same key, and lookups would go on returning the first, with the type of an earlier case.
        VConfigVarMgr::DestroyInstance();
        mgr = VConfigVarMgr::GetInstance();
        switch (c.type)
        {
            case VConfigVarType::Int:
                // The starting 9 appears in no expected result, so a parse that left the variable
                // alone would fail the check.
                mgr->RegisterInt(Id("T"), Id("V"), 9);
                break;
            case VConfigVarType::Float:
                mgr->RegisterFloat(Id("T"), Id("V"), 9);
                break;
            case VConfigVarType::Bool:
                mgr->RegisterBool(Id("T"), Id("V"), true);
                // The variable starts as true, which would hide a parse that does nothing when
                // true is expected. The current value is therefore turned to false first; cases
                // expecting false already start from the opposite.
                if (c.expected[0] == 1)
                {
                    mgr->GetVar(Id("T"), Id("V"))->value.b = false;
                }
                break;
            default:
                mgr->RegisterColor(Id("T"), Id("V"), 9, 9, 9, 9);
                break;
        }
        // True means that a variable was found, not that the text made sense: "abc" for an integer
        // and "maybe" for a boolean also return true.
        ASSERT_TRUE(mgr->ParseValue(Id("T"), Id("V"), c.text));
        const VConfigVar& var = Var("T", "V");
        switch (c.type)
        {
            case VConfigVarType::Int:
                EXPECT_EQ(var.value.i, static_cast<int32_t>(c.expected[0]));
                break;
            case VConfigVarType::Float:
                EXPECT_FLOAT_EQ(var.value.f, static_cast<float>(c.expected[0]));
                break;
            case VConfigVarType::Bool:
                EXPECT_EQ(var.value.b, c.expected[0] == 1);
                break;
            default:
                for (int i = 0; i < 4; ++i)
                {
                    EXPECT_FLOAT_EQ(var.value.c[i], static_cast<float>(c.expected[i])) << i;
                }
                break;
        }
    }
}

// Registering a key twice keeps both records, each with its own type and callback. One ParseValue
// call converts the text for each of them: the string takes it whole, while the integer finds no
// leading digits and goes from 1 to 0.
TEST_F(ConfigVarTest, ParseValueSetsStringsAndEveryRecordOfTheKeyAndNotifiesEvenWithoutChange)
{
    mgr->RegisterString(Id("Net"), Id("Host"), Id("localhost"), &OnA);
    mgr->RegisterInt(Id("Net"), Id("Host"), 1, &OnB); // a second record with the same key
    gTrail.clear();

    EXPECT_TRUE(mgr->ParseValue(Id("Net"), Id("Host"), "Example Server 7"));
    const VConfigSection& net = *mgr->GetSection(Id("Net"));
    ASSERT_EQ(net.vars.count, 2u);
    EXPECT_STREQ(net.vars[0].GetString().GetText(), "Example Server 7");
    EXPECT_EQ(net.vars[1].value.i, 0);
    EXPECT_EQ(mgr->GetVar(Id("Net"), Id("Host")), &net.vars[0]); // lookups return the first

    // The text is the same as before, yet both callbacks run again, which gives A, B, A, B.
    // SetBool and SetString behave differently and stay silent when nothing changes.
    EXPECT_TRUE(mgr->ParseValue(Id("Net"), Id("Host"), "Example Server 7"));
    EXPECT_EQ(gTrail, (std::vector<std::string>{"A", "B", "A", "B"}));

    // A 0x7F byte (an image code in engine texts) must not make the reader step past the end.
    const std::unique_ptr<char[]> exact(new char[3]{'x', '\x7f', 0});
    // The block holds just two characters and the ending zero, so a reader that skips a byte after
    // 0x7F would leave the allocation, where a memory checker can catch it.
    EXPECT_TRUE(mgr->ParseValue(Id("Net"), Id("Host"), exact.get()));
    EXPECT_STREQ(net.vars[0].GetString().GetText(), "x\x7f");
}

// The words are matched without regard to case and put back the registered 70 instead of being
// parsed as a number, which would give 0. The reset counts as a change and runs the callback once
// per call.
TEST_F(ConfigVarTest, DefaultWordsResetAndNotifyButAreIgnoredInOtherSets)
{
    mgr->RegisterFloat(Id("Camera"), Id("FOV"), 70.0f, &OnA);
    for (const char* word : {"def", "default", "DeFault", "DEF"})
    {
        SCOPED_TRACE(word);
        // Moves the value off its default before each word, so the 70 checked below can only come
        // from the reset.
        Var("Camera", "FOV").value.f = 90.0f;
        gTrail.clear();
        EXPECT_TRUE(mgr->ParseValue(Id("Camera"), Id("FOV"), word));
        EXPECT_FLOAT_EQ(Var("Camera", "FOV").value.f, 70.0f);
        EXPECT_EQ(gTrail, (std::vector<std::string>{"A"}));
    }
    EXPECT_FALSE(mgr->ParseValue(Id("Camera"), Id("FOVx"), "def"));
    EXPECT_FALSE(mgr->ParseValue(Id("Camera"), Id("Missing"), "3"));
    EXPECT_FALSE(mgr->ParseValue(Id("Fresh"), Id("Missing"), "3"));
    // GetSection makes the section if it is absent, so this checks only that the failed parse left
    // no variable record in it.
    EXPECT_EQ(mgr->GetSection(Id("Fresh"))->vars.count, 0u);

    // Assigning one set to another copies the records, so the preset's FOV can change to 50 and
    // then 60 while the main set keeps 70.
    mgr->GetSet(Id("Preset")) = mgr->GetSet(HashedString::None());
    mgr->GetSectionInSet(Id("Preset"), Id("Camera"))->vars[0].value.f = 50.0f;
    gTrail.clear();
    // Outside the main set a default word is refused: the call returns false and the 50 stays.
    // Ordinary text such as "60" is still accepted there, but without running the callback.
    EXPECT_FALSE(mgr->ParseValueInSet(Id("Preset"), Id("Camera"), Id("FOV"), "default"));
    EXPECT_FLOAT_EQ(mgr->GetSectionInSet(Id("Preset"), Id("Camera"))->vars[0].value.f, 50.0f);
    EXPECT_TRUE(mgr->ParseValueInSet(Id("Preset"), Id("Camera"), Id("FOV"), "60"));
    EXPECT_FLOAT_EQ(mgr->GetSectionInSet(Id("Preset"), Id("Camera"))->vars[0].value.f, 60.0f);
    EXPECT_FLOAT_EQ(Var("Camera", "FOV").value.f, 70.0f);
    EXPECT_TRUE(gTrail.empty());
}

// Of the four setter calls two change something: Flag from false to true and Name from Alpha to
// Beta. That gives one A and one B. The defaults are untouched by the setters, so both variables
// then differ from them.
TEST_F(ConfigVarTest, SettersNotifyOnlyOnChangeAndStringsCompareNormalised)
{
    mgr->RegisterBool(Id("S"), Id("Flag"), false, &OnA);
    mgr->RegisterString(Id("S"), Id("Name"), Id("Alpha"), &OnB);
    gTrail.clear();
    VConfigVar& flag = Var("S", "Flag");
    flag.SetBool(false);
    flag.SetBool(true);
    VConfigVar& name = Var("S", "Name");
    name.SetString(Id("ALPHA")); // same text ignoring case: the same id
    name.SetString(Id("Beta"));
    EXPECT_EQ(gTrail, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(flag.DiffersFromDefault());
    EXPECT_TRUE(name.DiffersFromDefault());
}

// Fixes the file format byte by byte. Variables of the unnamed section come first without a
// heading; named sections follow in the order they were first used, each after a blank line.
// Floats and colour parts have six decimals.
TEST_F(ConfigVarTest, WriterLaysOutSectionsAndValuesExactly)
{
    mgr->RegisterInt(HashedString::None(), Id("Version"), 3);
    mgr->RegisterBool(HashedString::None(), Id("Logging"), true);
    mgr->RegisterFloat(Id("Video"), Id("Gamma"), 1.25f);
    mgr->RegisterString(Id("Video"), Id("Mode"), Id("Windowed"));
    mgr->RegisterColor(Id("Video"), Id("Tint"), 1.0f, 0.5f, 0.25f, 0.0f);
    mgr->GetVar(Id("Video"), Id("Looked")); // untyped: not written
    // Asking for the section is enough to create it, and the writer gives it a heading even though
    // it has no variables.
    mgr->GetSection(Id("Empty"));
    mgr->RegisterInt(Id("Audio"), Id("Volume"), -2);

    ASSERT_TRUE(mgr->WriteFile(root.Engine("Config.ini").c_str()));
    // Names and string values as the table spells them.
    EXPECT_EQ(Content("Config.ini"), Spelled("{Version}: 3\r\n"
                                             "{Logging}: true\r\n"
                                             "\r\n[{Video}]\r\n"
                                             "{Gamma}: 1.250000\r\n"
                                             "{Mode}: {Windowed}\r\n"
                                             "{Tint}: 1.000000, 0.500000, 0.250000, 0.000000\r\n"
                                             "\r\n[{Empty}]\r\n"
                                             "\r\n[{Audio}]\r\n"
                                             "{Volume}: -2\r\n"));
    // The writer goes through a neighbouring ".tmp" file, and a successful write must not leave it
    // behind.
    EXPECT_FALSE(fs::exists(root.Path("Config.ini.tmp")));

    VConfigVarMgr::DestroyInstance();
    mgr = VConfigVarMgr::GetInstance();
    // Without an unnamed section the text starts directly with the heading, so the blank line
    // separates sections and is not part of each heading.
    mgr->RegisterInt(Id("First"), Id("A"), 1);
    EXPECT_EQ(mgr->FormatSet(HashedString::None()), Spelled("[{First}]\r\n{A}: 1\r\n"));
}

TEST_F(ConfigVarTest, ValuesWrittenReadBackTheSame)
{
    // Captures the fixture and not the manager pointer, so the second call registers into the new
    // manager after mgr has been replaced.
    const auto registerAll = [this]
    {
        mgr->RegisterInt(HashedString::None(), Id("Count"), 1, &OnA);
        mgr->RegisterFloat(Id("Video"), Id("Gamma"), 1.0f);
        mgr->RegisterBool(Id("Video"), Id("VSync"), false);
        mgr->RegisterString(Id("Video"), Id("Mode"), Id("Windowed"));
        mgr->RegisterColor(Id("Video"), Id("Tint"), 0, 0, 0, 0);
    };
    registerAll();
    // "NULL" names the unnamed section: this lookup reaches the variable registered under
    // HashedString::None().
    Var("NULL", "Count").value.i = -123456;
    Var("Video", "Gamma").value.f = 2.125f;
    Var("Video", "VSync").value.b = true;
    Var("Video", "Mode").value.s = Id("Full Screen");
    const float tint[4] = {0.1f, 0.333333f, 1.5f, -0.75f};
    for (int i = 0; i < 4; ++i)
    {
        Var("Video", "Tint").value.c[i] = tint[i];
    }
    const std::string path = root.Engine("Config.ini");
    ASSERT_TRUE(mgr->WriteFile(path.c_str()));

    VConfigVarMgr::DestroyInstance();
    mgr = VConfigVarMgr::GetInstance();
    registerAll();
    // Registering Count again has logged an A, which must not be counted as one from the read.
    gTrail.clear();
    EXPECT_EQ(mgr->ReadFile(path.c_str()), SettingsRead::Read);
    EXPECT_EQ(Var("NULL", "Count").value.i, -123456);
    EXPECT_FLOAT_EQ(Var("Video", "Gamma").value.f, 2.125f);
    EXPECT_TRUE(Var("Video", "VSync").value.b);
    EXPECT_STREQ(Var("Video", "Mode").GetString().GetText(), "Full Screen");
    for (int i = 0; i < 4; ++i)
    {
        // The file keeps six decimals, so rounding can shift a part by up to 0.0000005; the
        // tolerance leaves room for that and for float precision.
        EXPECT_NEAR(Var("Video", "Tint").value.c[i], tint[i], 1e-6f) << i;
    }
    EXPECT_EQ(gTrail, (std::vector<std::string>{"A"})); // once per value read
}

// One file covers the reader's tolerances: a UTF-8 byte order mark, a comment line, a key before
// any heading, "=" in place of ":", and a key in another case. "def" restores FOV from 100 to 70
// and notifies once; Speed has no callback, so the trail holds a single A.
TEST_F(ConfigVarTest, ReaderSkipsMarkAndCommentsRestoresDefaultsAndIgnoresUnknownKeys)
{
    mgr->RegisterFloat(Id("Camera"), Id("FOV"), 70.0f, &OnA);
    mgr->RegisterInt(Id("Camera"), Id("Speed"), 1);
    Var("Camera", "FOV").value.f = 100.0f;
    gTrail.clear();
    const std::string path = Make("Config.ini", "\xEF\xBB\xBF"
                                                "; a comment\r\n"
                                                "Stray: 1\r\n"
                                                "[Camera]\r\n"
                                                "FOV: def\r\n"
                                                "speed = 4\r\n"
                                                "Unknown: 9\r\n"
                                                "[Extra]\r\n"
                                                "Nobody: 1\r\n");
    EXPECT_EQ(mgr->ReadFile(path.c_str()), SettingsRead::Read);
    EXPECT_FLOAT_EQ(Var("Camera", "FOV").value.f, 70.0f);
    EXPECT_EQ(Var("Camera", "Speed").value.i, 4);
    EXPECT_EQ(gTrail, (std::vector<std::string>{"A"}));

    // Unknown keys are dropped; sections only the file named stay, empty.
    EXPECT_EQ(mgr->FormatSet(HashedString::None()),
              "[Camera]\r\nFOV: 70.000000\r\nSpeed: 4\r\n\r\n[Extra]\r\n");
    EXPECT_EQ(mgr->GetSet(HashedString::None()).count, 3u); // with the unnamed one
}

TEST_F(ConfigVarTest, KeysNoVariableKnowsAreLoggedByNameAtLoad)
{
    mgr->RegisterInt(Id("Camera"), Id("Speed"), 1);
    const std::string path = Make("Config.ini", "Stray: 1\r\n"
                                                "[Camera]\r\n"
                                                "Speed: 4\r\n"
                                                "Unknwon: 9\r\n"
                                                "[Extra]\r\n"
                                                "Nobody: 1\r\n");
    // The capture spans the read alone, so the later check that "Speed" is absent cannot be upset
    // by output from registration or from writing the file.
    platform::StartDebugCapture();
    EXPECT_EQ(mgr->ReadFile(path.c_str()), SettingsRead::Read);
    const std::string log = platform::StopDebugCapture();
    for (const char* name : {"Stray", "Camera.Unknwon", "Extra.Nobody"})
    {
        EXPECT_NE(log.find(std::string(name) + ": no setting has this name; it will not be kept"),
                  std::string::npos)
            << name << "\n"
            << log;
    }
    EXPECT_EQ(log.find("Speed"), std::string::npos) << log;
    EXPECT_EQ(Var("Camera", "Speed").value.i, 4);
}

// The result tells the two failures apart because they are handled differently: Missing makes the
// manager write a file with the current values, while Unreadable must leave the disk alone, since
// something the user owns may be there.
TEST_F(ConfigVarTest, MissingFileIsCreatedFromDefaultsButAnUnreadableOneIsKept)
{
    mgr->RegisterInt(Id("Video"), Id("Width"), 640);
    const std::string missing = root.Engine("Config.ini");
    EXPECT_EQ(mgr->ReadFile(missing.c_str()), SettingsRead::Missing);
    EXPECT_EQ(Content("Config.ini"), "[Video]\r\nWidth: 640\r\n");

    // A folder where the file should be: reported, nothing written or changed.
    fs::create_directories(root.Path("Folder.ini"));
    EXPECT_EQ(mgr->ReadFile(root.Engine("Folder.ini").c_str()), SettingsRead::Unreadable);
    EXPECT_TRUE(fs::is_directory(root.Path("Folder.ini")));
    // An empty path counts as unreadable, not missing, so no attempt is made to create a file for
    // it.
    EXPECT_EQ(mgr->ReadFile(""), SettingsRead::Unreadable);
}

TEST_F(ConfigVarTest, FileThatCannotBeReadIsNotOverwritten)
{
    mgr->RegisterInt(Id("Video"), Id("Width"), 640);
    const std::string locked = Make("Locked.ini", "[Video]\r\nWidth: 1920\r\n");
    // Leaves the file writable but not readable. An attempt to replace it with defaults could then
    // succeed, and would show as a Width of 640 in place of 1920.
    fs::permissions(root.Path("Locked.ini"), fs::perms::owner_write);
    // Some accounts, such as root, can read the file whatever its permissions say. The case cannot
    // be produced there, so access is restored and the test skipped.
    if (std::ifstream(root.Path("Locked.ini")).good())
    {
        fs::permissions(root.Path("Locked.ini"), fs::perms::owner_all);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    EXPECT_EQ(mgr->ReadFile(locked.c_str()), SettingsRead::Unreadable);
    // Reading must be allowed again before Content can look at the bytes.
    fs::permissions(root.Path("Locked.ini"), fs::perms::owner_all);
    EXPECT_EQ(Content("Locked.ini"), "[Video]\r\nWidth: 1920\r\n");
    EXPECT_EQ(Var("Video", "Width").value.i, 640);
}

TEST_F(ConfigVarTest, FailedWriteLeavesTheOldFile)
{
    mgr->RegisterInt(Id("Video"), Id("Width"), 640);
    Make("Config.ini", "old");
    // Puts a folder with something in it where the temporary file belongs, so it can be neither
    // opened as a file nor cleared away by a plain remove. The write then fails before it touches
    // "Config.ini".
    fs::create_directories(root.Path("Config.ini.tmp/blocker"));
    EXPECT_FALSE(mgr->WriteFile(root.Engine("Config.ini").c_str()));
    EXPECT_EQ(Content("Config.ini"), "old");
    EXPECT_FALSE(mgr->WriteFile(root.Engine("NoSuchFolder\\Config.ini").c_str()));
    EXPECT_FALSE(fs::exists(root.Path("NoSuchFolder")));
}

// Parsing works on the current set and writing on the main one. With the copy current, Width
// becomes 320 in the copy only, and the file still gets 640.
TEST_F(ConfigVarTest, CopiesOfTheMainSetNeverReachTheFile)
{
    mgr->RegisterInt(Id("Video"), Id("Width"), 640, &OnA);
    mgr->RegisterInt(Id("Audio"), Id("Volume"), 5, &OnB);
    const HashedString copy = Id("VolatileSet_VesperOriginal");
    mgr->GetSet(copy) = mgr->GetSet(HashedString::None());
    mgr->SetCurrentSet(copy);
    EXPECT_TRUE(mgr->ParseValue(Id("Video"), Id("Width"), "320"));
    ASSERT_TRUE(mgr->WriteFile(root.Engine("Config.ini").c_str()));
    EXPECT_EQ(Content("Config.ini"), "[Video]\r\nWidth: 640\r\n\r\n[Audio]\r\nVolume: 5\r\n");
    // The main set is made current again before the copy is erased, so the current set never names
    // one that is gone.
    mgr->SetCurrentSet(HashedString::None());
    mgr->EraseSet(copy);
    EXPECT_EQ(mgr->GetSet(copy).count, 0u);
}

// The copy covers only the listed sections, so the preset receives Crt and not Other. Going back
// into the main set carries the 7 over and runs OnA; with the last argument true, the copied
// variable is put to its default, 1, instead.
TEST_F(ConfigVarTest, CopySectionsReplacesVariablesResetsAndNotifiesOnlyIntoTheMainSet)
{
    mgr->RegisterInt(Id("Crt"), Id("Curve"), 1, &OnA);
    mgr->RegisterInt(Id("Other"), Id("X"), 1, &OnB);
    const HashedString preset = Id("Preset1");
    VArray<HashedString> sections;
    sections.Add(Id("Crt"));

    gTrail.clear();
    mgr->CopySections(HashedString::None(), preset, sections, false);
    EXPECT_TRUE(gTrail.empty());
    ASSERT_EQ(mgr->GetSet(preset).count, 1u);
    mgr->GetSectionInSet(preset, Id("Crt"))->vars[0].value.i = 7;

    mgr->CopySections(preset, HashedString::None(), sections, false);
    EXPECT_EQ(Var("Crt", "Curve").value.i, 7);
    EXPECT_EQ(gTrail, (std::vector<std::string>{"A"}));

    mgr->CopySections(preset, HashedString::None(), sections, true);
    EXPECT_EQ(Var("Crt", "Curve").value.i, 1);
    // Still two sections: the copied one replaced Crt instead of being added next to it.
    EXPECT_EQ(mgr->GetSet(HashedString::None()).count, 2u);

    // Source and target are the same section here. Emptying the target before reading the source
    // would lose the variable, so the count must stay at one.
    mgr->CopySections(HashedString::None(), HashedString::None(), sections, false); // onto itself
    EXPECT_EQ(mgr->GetSection(Id("Crt"))->vars.count, 1u);
}

// A star and the default follow a value that differs from its default. Unqualified lines are
// indented by four spaces, qualified ones start with the section name. One differing part is
// enough to mark a whole colour, as the 0.5 in Tint does.
TEST_F(ConfigVarTest, ListingsShowValuesAndDefaults)
{
    mgr->RegisterInt(Id("Video"), Id("Level"), 1);
    mgr->RegisterFloat(Id("Video"), Id("Gamma"), 1.0f);
    mgr->RegisterBool(Id("Video"), Id("VSync"), true);
    mgr->RegisterString(HashedString::None(), Id("Name"), Id("Alpha"));
    mgr->RegisterColor(Id("Video"), Id("Tint"), 1, 1, 1, 1);
    Var("Video", "Level").value.i = 3;
    Var("Video", "Tint").value.c[3] = 0.5f;

    struct Case
    {
        const char* section;
        const char* key;
        bool qualified;
        const char* expected;
    };
    const Case cases[] = {
        {"Video", "Level", false, "    {Level}: 3* (default: 1)"},
        {"Video", "Level", true, "{Video}.{Level}: 3* (default: 1)"},
        {"Video", "Gamma", false, "    {Gamma}: 1.000000"},
        {"Video", "VSync", true, "{Video}.{VSync}: true"},
        {"NULL", "Name", true, "NULL.{Name}: {Alpha}"},
        {"Video", "Tint", false,
         "    {Tint}: 1.000000,1.000000,1.000000,0.500000* (default: 1.000000,1.000000,1.000000,1.000000)"},
        {"Video", "Nothing", false, "    "},
    };
    for (const Case& c : cases)
    {
        VString out;
        // For the key "Nothing" this lookup creates an untyped record, which prints as the bare
        // indent and adds to the section's count checked at the end.
        mgr->PrintVar(Id(c.section), Id(c.key), out, c.qualified);
        EXPECT_EQ(out.GetText(), Spelled(c.expected));
    }

    VArray<VString> lines;
    mgr->ListSections(lines);
    EXPECT_EQ(Lines(lines), Spelled("    {Video}|    NULL|"));
    lines.RemoveAll();
    // Name, Gamma and VSync still have their defaults and are left out; the rest are listed in the
    // qualified form.
    mgr->ListDeltas(lines);
    EXPECT_EQ(Lines(lines),
              Spelled("{Video}.{Level}: 3* (default: 1)|{Video}.{Tint}: 1.000000,1.000000,1.000000,0.500000* "
                      "(default: 1.000000,1.000000,1.000000,1.000000)|"));
    lines.RemoveAll();
    mgr->ListSection(Id("Video"), lines);
    EXPECT_EQ(lines.count, 5u); // the untyped record PrintVar made is listed too
}

TEST_F(ConfigVarTest, PresetFilesReadWithoutCallbacksAndStreamsThatLackThePathChangeNothing)
{
    mgr->RegisterInt(Id("Crt"), Id("Curve"), 1, &OnA);
    const HashedString preset = Id("Preset2");
    mgr->GetSet(preset) = mgr->GetSet(HashedString::None());
    gTrail.clear();

    const std::string path = Make("Preset.ini", "[Crt]\r\nCurve: 4\r\n");
    EXPECT_EQ(mgr->ReadSetFile(path.c_str(), preset), SettingsRead::Read);
    EXPECT_EQ(mgr->GetSectionInSet(preset, Id("Crt"))->vars[0].value.i, 4);
    EXPECT_EQ(Var("Crt", "Curve").value.i, 1);
    EXPECT_TRUE(gTrail.empty());

    // The new file gets the preset's own Curve of 4, not the main set's 1, so a missing file is
    // filled from the set that was being read.
    EXPECT_EQ(mgr->ReadSetFile(root.Engine("NewPreset.ini").c_str(), preset), SettingsRead::Missing);
    EXPECT_EQ(Content("NewPreset.ini"), "[Crt]\r\nCurve: 4\r\n");

    platform::NullSystem* boxes = platform::NullSystem::GetNull();
    ASSERT_NE(boxes, nullptr);
    // Drops message boxes recorded earlier, so the count below covers only the two stream reads.
    boxes->Reset();
    VStreamMgr::GetInstance()->AddFolderSource(root.Path().c_str());
    Make("Stream.ini", "[Crt]\r\nCurve: 9\r\n");
    EXPECT_TRUE(mgr->ReadSetFromStream("Stream.ini", preset));
    EXPECT_EQ(mgr->GetSectionInSet(preset, Id("Crt"))->vars[0].value.i, 9);
    // Unlike ReadSetFile, a stream read that finds nothing creates no file; it returns false and
    // the preset keeps the 9 from the read before.
    EXPECT_FALSE(mgr->ReadSetFromStream("Absent.ini", preset));
    EXPECT_EQ(mgr->GetSectionInSet(preset, Id("Crt"))->vars[0].value.i, 9);
    EXPECT_FALSE(fs::exists(root.Path("Absent.ini")));
    EXPECT_EQ(boxes->GetMessageBoxes().size(), 1u);
    boxes->Reset();
}

// Reading a file is stricter than ParseValue. Text that is not wholly a value of the type gives
// the default, while a proper number outside the bounds moves to the nearer bound. So for I,
// 99999999999 does not fit an integer and gives 7, but 99999 does and gives 100. The cases share
// one manager, so "12abc" after 42 also shows that the default is used, not the previous value.
TEST_F(ConfigVarTest, FileValuesThatDoNotParseOrLieOutsideTheBoundsAreLoggedAndReplaced)
{
    mgr->RegisterInt(Id("T"), Id("I"), 7);
    mgr->SetBounds(Id("T"), Id("I"), 1.0f, 100.0f);
    // Has no bounds, so even the lowest 32-bit integer is accepted without a log line.
    mgr->RegisterInt(Id("T"), Id("Free"), 3);
    mgr->RegisterFloat(Id("T"), Id("F"), 0.5f);
    mgr->SetBounds(Id("T"), Id("F"), 0.0f, 1.0f);
    mgr->RegisterBool(Id("T"), Id("B"), true);
    struct Case
    {
        const char* key;
        const char* text;
        double expected;
        const char* logged; // null: nothing is logged
    };
    const Case cases[] = {
        {"I", "42", 42, nullptr},
        {"I", "12abc", 7, "{T}.{I}: \"12abc\" is not a whole number; the default 7 is used"},
        {"I", "", 7, "{T}.{I}: \"\" is not a whole number"},
        {"I", "99999999999", 7, "is not a whole number"},
        {"I", "99999", 100, "{T}.{I}: 99999 lies outside 1 to 100; 100 is used"},
        {"I", "-5", 1, "lies outside 1 to 100; 1 is used"},
        {"Free", "-2147483648", -2147483648.0, nullptr},
        {"F", "0.25", 0.25, nullptr},
        {"F", "1e50", 0.5, "{T}.{F}: \"1e50\" is not a number"},
        {"F", "nan", 0.5, "is not a number"},
        {"F", "3", 1.0, "lies outside 0 to 1"},
        {"B", "banana", 1, "{T}.{B}: \"banana\" is not true or false; the default true is used"},
        {"B", "off", 0, nullptr},
        {"B", "1", 1, nullptr},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("[T]\r\n") + c.key + ": " + c.text + "\r\n";
        platform::StartDebugCapture();
        mgr->ApplyText(text.c_str(), static_cast<int32_t>(text.size()), HashedString::None());
        const std::string log = platform::StopDebugCapture();
        const VConfigVar& var = Var("T", c.key);
        const double value = var.type == VConfigVarType::Int     ? var.value.i
                             : var.type == VConfigVarType::Float ? var.value.f
                                                                 : (var.value.b ? 1.0 : 0.0);
        // The float results, 0.25, 0.5 and 1, are exact in binary, so widening them to double
        // loses nothing and a strict comparison works.
        EXPECT_DOUBLE_EQ(value, c.expected) << c.key << ": " << c.text;
        if (c.logged == nullptr)
        {
            EXPECT_EQ(log, "") << c.key << ": " << c.text;
        }
        else
        {
            EXPECT_NE(log.find(Spelled(c.logged)), std::string::npos) << c.key << ": " << c.text << "\n"
                                                                      << log;
        }
    }

    // A colour needs numbers in every part it gives.
    mgr->RegisterColor(Id("T"), Id("C"), 1.0f, 1.0f, 1.0f, 1.0f);
    const std::string colour = "[T]\r\nC: 0.5, x\r\n";
    mgr->ApplyText(colour.c_str(), static_cast<int32_t>(colour.size()), HashedString::None());
    // One bad part rejects the colour as a whole: the second part is the default 1, not the 0 that
    // the lenient reading would give.
    EXPECT_FLOAT_EQ(Var("T", "C").value.c[1], 1.0f);
    const std::string half = "[T]\r\nC: 0.5, 0.25\r\n";
    mgr->ApplyText(half.c_str(), static_cast<int32_t>(half.size()), HashedString::None());
    EXPECT_FLOAT_EQ(Var("T", "C").value.c[0], 0.5f);
    EXPECT_FLOAT_EQ(Var("T", "C").value.c[1], 0.25f);
    // Parts left out are not errors and become 0, not the default 1.
    EXPECT_FLOAT_EQ(Var("T", "C").value.c[2], 0.0f);

    // The console's lenient reading stays as it was.
    EXPECT_TRUE(mgr->ParseValue(Id("T"), Id("Free"), "12abc"));
    EXPECT_EQ(Var("T", "Free").value.i, 12);
}

TEST_F(ConfigVarTest, NoManagerIsCreatedWhileExiting)
{
    // The manager made in SetUp has to go first, since the flag is tested here for stopping the
    // creation of a new one.
    VConfigVarMgr::DestroyInstance();
    VCoreApp::SetExiting(true);
    EXPECT_EQ(VConfigVarMgr::GetInstance(), nullptr);
    // The flag is shared by the whole process; left on, the next SetUp would get null and fail its
    // assertion.
    VCoreApp::SetExiting(false);
    EXPECT_NE(VConfigVarMgr::GetInstance(), nullptr);
}

} // namespace
