/*
 * Looks up texts in small language files that the tests write into a content folder and a user
 * folder. A look-up names a file, a section and a key; it tries the chosen language first, then
 * the default table, and ends in a marker text that says what was not found. The manager is a
 * single shared object that holds the chosen language, the tables and the mask flag, so the
 * fixture builds it up for each test and destroys it afterwards. Languages and files are added
 * before a path is set.
 */
#include "shell/VLocMgr.h"

#include "InternedNames.h"
#include "ShellTestFiles.h"
#include "foundation/VLog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using testnames::Spelled;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class VLocMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The default files hold six strings: two here and four in General.txt. The coverage and
        // count tests depend on these numbers.
        files.Content("Startup.txt", "Autoglottonym: English\r\n[Splash]\r\nLoading: Loading\r\n");
        files.Content("General.txt", "Confirm: Press %s again\r\nOnlyDefault: kept\r\n[Menu]\r\nTitle: "
                                     "hello world\r\nQuit: Quit\r\n");
        // French and German translate only some of the strings, so both a translated text and a
        // fall-back can be seen.
        files.Content("French/Startup.txt", "Autoglottonym: Francais\r\n");
        files.Content("French/General.txt", "[Menu]\r\nTitle: bonjour\r\n");
        // German exists only in the user folder and is never added by name, while French is added
        // below with its content folder.
        files.User("Localization/German/General.txt", "[Menu]\r\nTitle: hallo\r\n");
        files.User("Localization/German/Startup.txt", "Autoglottonym: Deutsch\r\n");

        loc = VLocMgr::GetInstance();
        loc->AddLanguage("French", "French\\");
        loc->AddFile("Startup.txt");
        loc->AddFile("General.txt");
        loc->SetDefaultPath(true);
        loc->SetDefaultPath(false);
    }
    void TearDown() override { VLocMgr::DestroyInstance(); }

    VString Get(const char* file, const char* section, const char* key)
    {
        // No section means the keys that stand before the first heading of a file.
        return loc->GetString(Id(file), section != nullptr ? Id(section) : HashedString(), Id(key));
    }

    shelltest::ContentFolders files;
    VLocMgr* loc = nullptr;
};

TEST_F(VLocMgrTest, LookupsFallBackFromLanguageToDefaultToMarkers)
{
    loc->SetLocalizedPath("French", false);
    EXPECT_EQ(Get("General", "Menu", "Title"), "bonjour");
    // The French file has no Quit, so the default text answers.
    EXPECT_EQ(Get("General", "Menu", "Quit"), "Quit");
    EXPECT_EQ(Get("General", nullptr, "OnlyDefault"), "kept");
    EXPECT_EQ(Get("General", "Menu", "Nope"), Spelled("[String {General}.{Menu}.{Nope} not found]").c_str());
    EXPECT_EQ(Get("General", nullptr, "Nope"), Spelled("[String {General}.NULL.{Nope} not found]").c_str());
    // When the whole file is unknown the marker says so, instead of blaming the string.
    EXPECT_EQ(Get("Missing", "Menu", "Title"),
              Spelled("[File {Missing} for string {Menu}.{Title} not found]").c_str());
}

// The start registers the default tables; each file is read when a look-up
// first needs it, once, and a later reset of the path reads the file anew.
TEST_F(VLocMgrTest, DefaultTablesAreReadAtTheirFirstLookUpOnce)
{
    // Setting the default path in SetUp has read nothing yet.
    EXPECT_EQ(loc->GetTablesRead(), 0);
    EXPECT_EQ(Get("General", "Menu", "Title"), "hello world");
    EXPECT_EQ(loc->GetTablesRead(), 1);
    EXPECT_EQ(Get("General", "Menu", "Quit"), "Quit");
    bool inLocalized = true;
    // The section is the empty name here, and asking whether a string exists uses the table
    // already read.
    EXPECT_TRUE(loc->HasString(Id("General"), HashedString(), Id("OnlyDefault"), inLocalized));
    EXPECT_EQ(loc->GetTablesRead(), 1);

    files.Content("General.txt", "[Menu]\r\nTitle: changed\r\n");
    // Drops the table that was read, so the changed file shows. General is then read a second time
    // and Startup for the first, which makes three.
    loc->SetDefaultPath(false);
    EXPECT_EQ(Get("General", "Menu", "Title"), "changed");
    EXPECT_EQ(Get("Startup", "Splash", "Loading"), "Loading");
    EXPECT_EQ(loc->GetTablesRead(), 3);

    // Counting every string reads what still waits.
    files.Content("Startup.txt", "A: one two\r\n");
    // With true only Startup is read anew, as the fourth table; General keeps its single string
    // "changed". That gives two strings and 1 + 2 words.
    loc->SetDefaultPath(true);
    int32_t strings = 0;
    int32_t words = 0;
    loc->CountStrings(strings, words);
    EXPECT_EQ(strings, 2);
    EXPECT_EQ(words, 3);
    EXPECT_EQ(loc->GetTablesRead(), 4);
}

TEST_F(VLocMgrTest, StartupOnlyLanguageLeavesOtherFilesOnDefaults)
{
    loc->SetLocalizedPath("French", true);
    EXPECT_EQ(Get("Startup", nullptr, "Autoglottonym"), "Francais");
    EXPECT_EQ(Get("General", "Menu", "Title"), "hello world");
    // No French table exists for General yet, though the French folder has the file. Choosing
    // French again with false brings it in.
    EXPECT_EQ(loc->GetLocalizedTable(Id("General")), nullptr);
    loc->SetLocalizedPath("French", false);
    EXPECT_EQ(Get("General", "Menu", "Title"), "bonjour");
}

TEST_F(VLocMgrTest, UserFolderLanguageAndCoverage)
{
    loc->SetLocalizedPath("German", false);
    EXPECT_EQ(Get("General", "Menu", "Title"), "hallo");
    EXPECT_EQ(Get("Startup", nullptr, "Autoglottonym"), "Deutsch");
    const VLocMgr::Coverage general = loc->GetCoverage(Id("General"));
    EXPECT_EQ(general.total, 4);
    // Only the title is translated out of the four strings in General.
    EXPECT_EQ(general.translated, 1);
    int32_t total = 0;
    int32_t translated = 0;
    // One string in each German file is translated, against six default strings.
    EXPECT_FLOAT_EQ(loc->GetLocalizationPercent(total, translated), 2.0f / 6.0f);
    EXPECT_EQ(total, 6);
    EXPECT_EQ(translated, 2);

    bool inLocalized = true;
    EXPECT_TRUE(loc->HasString(Id("General"), Id("Menu"), Id("Quit"), inLocalized));
    // The string exists but comes from the default table. The flag was set to true beforehand, so
    // the call must have written it.
    EXPECT_FALSE(inLocalized);
    EXPECT_TRUE(loc->HasString(Id("General"), Id("Menu"), Id("Title"), inLocalized));
    EXPECT_TRUE(inLocalized);

    // An empty name goes back to the defaults. With no language chosen the total is 0 and the
    // percentage is a plain 0.
    loc->SetLocalizedPath("", false);
    EXPECT_EQ(Get("General", "Menu", "Title"), "hello world");
    EXPECT_EQ(loc->GetLocalizationPercent(total, translated), 0.0f);
    EXPECT_EQ(total, 0);
}

TEST_F(VLocMgrTest, LanguageThatIsNoPlainFolderNameFallsBackToDefault)
{
    // A table outside the localisation folder that an escaping name would reach.
    files.User("Escaped/General.txt", "[Menu]\r\nTitle: escaped\r\n");
    // Like the file above it, this one really exists, so the default text below shows that the
    // name was refused and not that a file was missing.
    files.User("Localization/Deep/Er/General.txt", "[Menu]\r\nTitle: nested\r\n");
    for (const char* name :
         {"../Escaped", "..\\Escaped", "..", ".", "Deep\\Er", "Deep/Er", "C:Escaped", "\\Escaped", "~"})
    {
        SCOPED_TRACE(name);
        loc->SetLocalizedPath(name, false);
        EXPECT_EQ(loc->GetLanguage(), "");
        EXPECT_EQ(Get("General", "Menu", "Title"), "hello world");
    }

    // The setting applies the same check.
    loc->ApplyLanguageSetting("../Escaped", false);
    EXPECT_EQ(Get("General", "Menu", "Title"), "hello world");
    EXPECT_FALSE(loc->GetXOut());

    // And so does a one-off lookup in another language.
    VArray<VLocMgr::Request> requests;
    requests.Add({Id("General"), Id("Menu"), Id("Title")});
    VArray<VString> out;
    loc->GetStringsInLanguage(out, "../Escaped", requests);
    ASSERT_EQ(out.count, 1u);
    // The refused language still gives an answer from the default table.
    EXPECT_EQ(out[0], "hello world");
}

TEST_F(VLocMgrTest, PseudoLanguageMasksFoundTextsOnly)
{
    loc->ApplyLanguageSetting("XXX", false);
    // "XXX" is no language: it sets the mask flag and leaves the language empty.
    EXPECT_TRUE(loc->GetXOut());
    EXPECT_EQ(loc->GetLanguage(), "");
    EXPECT_EQ(Get("General", "Menu", "Title"), "XXXXX XXXXX");
    // Markers are not masked, so a missing string stays readable among the masked ones.
    EXPECT_EQ(Get("General", "Menu", "Nope"), Spelled("[String {General}.{Menu}.{Nope} not found]").c_str());
    EXPECT_EQ(Get("Missing", "A", "B"), Spelled("[File {Missing} for string {A}.{B} not found]").c_str());
    // Applying another setting switches the mask off again.
    loc->ApplyLanguageSetting("", false);
    EXPECT_FALSE(loc->GetXOut());
    EXPECT_EQ(Get("General", "Menu", "Title"), "hello world");
}

TEST(VLocMgrMaskTest, ImageCodesKeepTheirPayload)
{
    // An image code whose payload holds letters, a zero and high bytes.
    const char code[13] = {0x7F, 'a', 'b', 0, 'c', static_cast<char>(0xE9), 'd', 'e', 'f', 0, 1, 2, 3};
    std::string text = "ab ";
    // The length is given because the code holds zero bytes, at which a plain append would stop.
    text.append(code, 13);
    text += "\xC3\xA9\t\x81z";
    const VString masked = VLocMgr::MaskText(VString(text.data(), static_cast<int32_t>(text.size())));
    std::string expected = "XX ";
    expected.append(code, 13);
    // Both bytes of the accented letter become X, one for one, while the tab and the lone 0x81
    // stay. The length is therefore unchanged: 3 + 13 + 5 = 21.
    expected += "XX\t\x81X";
    ASSERT_EQ(masked.GetLength(), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(std::string(masked.GetText(), masked.GetLength()), expected);
}

TEST_F(VLocMgrTest, GetStringByPathSplitsIntoFileSectionKey)
{
    // One dot separates file and key, with no section.
    EXPECT_EQ(loc->GetStringByPath("General.OnlyDefault"), "kept");
    EXPECT_EQ(loc->GetStringByPath("General.Menu.Title"), "hello world");
    // With more than two dots the first part is the file, the second the section and the last the
    // key; what lies between is skipped.
    EXPECT_EQ(loc->GetStringByPath("General.Menu.Ignored.Quit"), "Quit");
    // Without a dot the single word serves as both file and key.
    EXPECT_EQ(loc->GetStringByPath("General"),
              Spelled("[String {General}.NULL.{General} not found]").c_str());
}

TEST_F(VLocMgrTest, LanguageListOffersEachLanguageOnce)
{
    // Neither folder adds an entry: FRENCH is the French already added, since case is ignored, and
    // english is not offered.
    files.User("Localization/english/General.txt", "");
    files.User("Localization/FRENCH/General.txt", "");
    VArray<VString> list;
    loc->GetLanguageList(list);
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(list[0], "French");
    EXPECT_EQ(list[1], "German");
}

TEST_F(VLocMgrTest, StringsInAnotherLanguageLeaveTheChoiceAlone)
{
    VArray<VLocMgr::Request> requests;
    requests.Add({Id("Startup"), HashedString(), Id("Autoglottonym")});
    requests.Add({Id("General"), Id("Menu"), Id("Quit")});
    requests.Add({Id("General"), Id("Menu"), Id("Absent")});
    VArray<VString> out;
    // The answers come back in the order of the requests. Quit is missing in German and falls back
    // to the default.
    loc->GetStringsInLanguage(out, "German", requests);
    ASSERT_EQ(out.count, 3u);
    EXPECT_EQ(out[0], "Deutsch");
    EXPECT_EQ(out[1], "Quit");
    // A string found nowhere gives an empty text here, not the marker that a normal look-up
    // returns.
    EXPECT_EQ(out[2], "");
    EXPECT_EQ(loc->GetLanguage(), "");
    EXPECT_EQ(Get("Startup", nullptr, "Autoglottonym"), "English");
}

TEST_F(VLocMgrTest, PreviewOfAnotherLanguageKeepsTheChosenCoverage)
{
    struct Case
    {
        const char* chosen;
        int32_t translated; // of the six default strings
    };
    // German covers more than French, so its figures would show.
    files.User("Localization/German/General.txt",
               "OnlyDefault: behalten\r\n[Menu]\r\nTitle: hallo\r\nQuit: Ende\r\n");
    // French translates the language name and the title, 2 of 6; with no language chosen both
    // figures are 0. German would show 4, so figures left over from the preview cannot pass.
    for (const Case c : {Case{"French", 2}, Case{"", 0}})
    {
        loc->SetLocalizedPath(c.chosen, false);
        VArray<VLocMgr::Request> requests;
        requests.Add({Id("General"), Id("Menu"), Id("Title")});
        requests.Add({Id("Startup"), HashedString(), Id("Autoglottonym")});
        VArray<VString> out;
        loc->GetStringsInLanguage(out, "German", requests);
        ASSERT_EQ(out.count, 2u);
        EXPECT_EQ(out[0], "hallo");
        int32_t total = 0;
        int32_t translated = 0;
        loc->GetLocalizationPercent(total, translated);
        EXPECT_EQ(translated, c.translated) << "chosen " << c.chosen;
        EXPECT_EQ(total, c.translated > 0 ? 6 : 0) << "chosen " << c.chosen;
    }
}

TEST_F(VLocMgrTest, ListedLanguageNamesKeepTheirSize)
{
    // A name ending in 0x7F, which would start a 13-byte image code.
    files.Content("Language List.ini", "[Prefixes]\r\nKlingon\x7F: Loc\\kl\\\r\n");
    ASSERT_EQ(loc->AddLanguagesFromFile("Language List.ini"), 1);
    VArray<VString> names;
    loc->GetLanguageList(names);
    bool found = false;
    for (const VString& name : names)
    {
        // Compared over its full length, so a byte lost or added at the end of the name would
        // show.
        found = found || std::string(name.GetText(), name.GetLength()) == "Klingon\x7F";
    }
    EXPECT_TRUE(found);
}

TEST_F(VLocMgrTest, LanguageListFileAndCounts)
{
    // The prefix is a folder below the content folder, written with backslashes; the next line
    // puts the matching file there.
    files.Content("Language List.ini", "[Prefixes]\r\nSpanish: Loc\\es\\\r\n");
    files.Content("Loc/es/General.txt", "[Menu]\r\nQuit: Salir\r\n");
    EXPECT_EQ(loc->AddLanguagesFromFile("Language List.ini"), 1);
    // A list that does not exist adds no language.
    EXPECT_EQ(loc->AddLanguagesFromFile("Missing.ini"), 0);
    // The name is found although its case differs from the list.
    loc->ApplyLanguageSetting("spanish", false);
    EXPECT_EQ(Get("General", "Menu", "Quit"), "Salir");

    int32_t strings = 0;
    int32_t words = 0;
    loc->CountStrings(strings, words);
    // The count covers the default tables even while Spanish, with its single string, is chosen.
    EXPECT_EQ(strings, 6);
    // English, Loading, Press %s again, kept, hello world, Quit.
    EXPECT_EQ(words, 1 + 1 + 3 + 1 + 2 + 1);

    VArray<VString> names;
    EXPECT_EQ(loc->GetFileNames(names), 2);
    // Names come back in the order in which the files were added.
    EXPECT_EQ(names[1], "General.txt");
}

} // namespace
