/*
 * These tests check how ini text becomes section, key and value entries, and how those entries are
 * stored, looked up, written and read again. Two of them drive the tokenizer alone through a
 * callback, and the others go through a whole store. Read is used both with a plain path and with
 * a name resolved by the shared stream manager, which needs a folder source added first and is
 * destroyed afterwards. Files are made in temporary folders, so the tests leave no data for each
 * other.
 */
#include "foundation/IniFile.h"
#include "foundation/VStreamMgr.h"

#include "engine/foundation/UserFolder.h"

#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// One entry as "section|key|value"; a null section shows as "-".
std::vector<std::string> Entries(const std::string& text)
{
    std::vector<std::string> out;
    // An exact copy without terminator, so a read past the length is caught.
    std::vector<char> exact(text.begin(), text.end());
    // The lambda captures nothing, so the output vector has to travel through the user pointer and
    // be cast back inside the callback.
    IniFile::Tokenize(
        exact.data(), static_cast<int32_t>(exact.size()),
        [](const char* section, const char* key, const char* value, void* user) {
            static_cast<std::vector<std::string>*>(user)->push_back(std::string(section ? section : "-") + "|" +
                                                                     key + "|" + value);
        },
        &out);
    return out;
}

// Builds the string from pointer and length, so a wrong stored length fails the comparison even if
// the characters before it match.
std::string Text(const VString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

TEST(IniFileTest, TokenizeCases)
{
    // Long enough to show up any short fixed buffer that would cut the value.
    const std::string longValue(500, 'x');
    struct Case
    {
        std::string text;
        std::vector<std::string> entries;
    };
    // The first separator on a line wins, whether '=' or ':', so "a=b:c" gives key a and value
    // b:c. A section line loses its closing bracket if it has one, yet keeps inner spaces. "[a=b]"
    // counts twice: it opens section a=b and also yields key "[a" with value "b]". A zero byte
    // ends the text early, which is why that case passes its length of 7 explicitly.
    const Case cases[] = {
        {"\xEF\xBB\xBF[Video]\r\nWidth = 1280\r\n", {"Video|Width|1280"}},
        {"  ; Width: 3\nWidth: 3 ; note", {"-|Width|3 ; note"}},
        {"[Audio\nVolume=5", {"Audio|Volume|5"}},
        {"[ Spaced ]\nk=v", {" Spaced |k|v"}},
        {"Loose: 1\n[S]\nk: 2", {"-|Loose|1", "S|k|2"}},
        {"Key:\nNoSeparator\n", {"-|Key|"}},
        {"a=b:c\na: b=c", {"-|a|b:c", "-|a|b=c"}},
        {"a=1\nb=2\r\nc=3\rd=4\n\n\n\r\n\re=5", {"-|a|1", "-|b|2", "-|c|3", "-|d|4", "-|e|5"}},
        {"   \n\t\n", {}},
        {"Long=" + longValue, {"-|Long|" + longValue}},
        {"[a=b]", {"a=b|[a|b]"}},
        {"\t k \t=\t v \t\n", {"-|k|v"}},
        {std::string("a=1\0b=2", 7), {"-|a|1"}},
        {"\xEF\xBB", {}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Entries(c.text), c.entries) << c.text;
    }
}

TEST(IniFileTest, NeverReadsPastTheLength)
{
    // Seven characters are present but only four are announced, so the value must end after "12"
    // although more digits follow in memory.
    const char text[] = "a=12345";
    std::vector<std::string> out;
    IniFile::Tokenize(
        text, 4,
        [](const char*, const char* key, const char* value, void* user) {
            static_cast<std::vector<std::string>*>(user)->push_back(std::string(key) + "=" + value);
        },
        &out);
    EXPECT_EQ(out, std::vector<std::string>{"a=12"});
}

TEST(IniFileTest, StoreIgnoresCaseOfNamesAndKeepsLastValue)
{
    IniFile ini;
    // Both spellings must land in one section and one key, so 1280 replaces 800 and the section
    // count stays 1.
    const char text[] = "[Video]\nWidth=800\n[video]\nwidth=1280\n";
    ini.ReadText(text, static_cast<int32_t>(std::strlen(text)));
    VString value;
    EXPECT_TRUE(ini.GetValue(HashedString::FromText("VIDEO"), HashedString::FromText("Width"), value));
    EXPECT_EQ(Text(value), "1280");
    EXPECT_EQ(ini.GetSectionCount(), 1);
    // A failed lookup must leave the caller's value as it was, which lets callers preset a
    // default.
    VString untouched("keep");
    EXPECT_FALSE(ini.GetValue(HashedString::FromText("Video"), HashedString::FromText("Height"), untouched));
    EXPECT_EQ(Text(untouched), "keep");
    EXPECT_FALSE(ini.HasValue(HashedString::FromText("Audio"), HashedString::FromText("Width")));
}

TEST(IniFileTest, KeysBeforeAnySectionGoUnderNullAndWriteWithoutSectionLine)
{
    IniFile ini;
    const char text[] = "Version: 1.2\nBuild: 77\n";
    ini.ReadText(text, static_cast<int32_t>(std::strlen(text)));
    VString value;
    EXPECT_TRUE(ini.GetValue(HashedString::None(), HashedString::FromText("Version"), value));
    EXPECT_EQ(Text(value), "1.2");
    std::string written = ini.ToText();
    EXPECT_EQ(written.find('['), std::string::npos);
    EXPECT_NE(written.find("Version: 1.2\r\n"), std::string::npos);
    EXPECT_NE(written.find("Build: 77\r\n"), std::string::npos);
}

TEST(IniFileTest, WriteAndReadBackGiveAnEqualStore)
{
    platformtest::TempFolder folder;
    IniFile ini;
    ini.GetSection(HashedString::FromText("Video"))[HashedString::FromText("Width")] = "1280";
    ini.GetSection(HashedString::FromText("Audio"))[HashedString::FromText("Volume")] = "0.5";
    // Added last but expected first in the file: written after a section line, this key would
    // belong to that section when read back.
    ini.GetSection(HashedString::None())[HashedString::FromText("Top")] = "yes";
    const std::string path = folder.Path("out.ini");
    ASSERT_TRUE(ini.Write(path.c_str()));

    // Binary mode keeps the "\r\n" pairs intact, so the bytes can be compared with ToText
    // directly.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, ini.ToText());
    // Sections after the first visited one are preceded by an empty line.
    EXPECT_NE(bytes.find("\r\n\r\n["), std::string::npos);

    IniFile back;
    ASSERT_TRUE(back.Read(path.c_str(), true));
    EXPECT_EQ(back.ToText(), bytes);
    VString value;
    // The section-less key must not come back inside another section.
    EXPECT_TRUE(back.GetValue(HashedString::None(), HashedString::FromText("Top"), value));
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(bytes.rfind("Top: yes\r\n", 0), 0u);
    EXPECT_TRUE(back.GetValue(HashedString::FromText("audio"), HashedString::FromText("volume"), value));
    EXPECT_EQ(Text(value), "0.5");
}

TEST(IniFileTest, MissingFileLeavesTheStoreEmpty)
{
    platformtest::TempFolder folder;
    IniFile ini;
    // The entry is there beforehand to show that a failed read also clears what the store held.
    ini.GetSection(HashedString::FromText("Old"))[HashedString::FromText("k")] = "v";
    EXPECT_FALSE(ini.Read(folder.Path("absent.ini").c_str(), true));
    EXPECT_EQ(ini.GetSectionCount(), 0);
}

TEST(IniFileTest, ReadsContentThroughTheStreamManager)
{
    platformtest::TempFolder folder;
    {
        // The inner scope closes the stream, so the content is flushed to disk before the store
        // reads it.
        std::ofstream out(folder.Path("Version.ini"), std::ios::binary);
        out << "Version: 1.0.4\r\n";
    }
    VStreamMgr::GetInstance()->AddFolderSource(foundationtest::EngineForm(folder.Path()).c_str());
    IniFile ini;
    // The file was created as "Version.ini", so this also checks that the lookup in the folder
    // source ignores case.
    EXPECT_TRUE(ini.Read("version.ini", false));
    VString value;
    EXPECT_TRUE(ini.GetValue(HashedString::None(), HashedString::FromText("Version"), value));
    EXPECT_EQ(Text(value), "1.0.4");
    EXPECT_FALSE(ini.Read("Missing.ini", false));
    EXPECT_EQ(ini.GetSectionCount(), 0);
    // Drops the shared manager with its folder source, so later tests don't search this temporary
    // folder.
    VStreamMgr::DestroyInstance();
}

} // namespace
