/*
 * Checks how the text of a patch list becomes paths and file records. Each row of a table is
 * parsed into a fresh list, and its texts, records and completeness are compared with what the row
 * expects. Records are flattened to one string each, so a row can state them plainly. A separate
 * test covers repeated parsing into one list and clearing it.
 */
#include "patcher/PatchList.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{
struct ListCase
{
    const char* name;
    const char* text;
    const char* exe;
    const char* remotepath;
    const char* localpath;
    // "local|remote|checksum" per accepted record, in index order.
    std::vector<std::string> records;
    // True in the rows that have all three patchinfo texts and at least one accepted record; the
    // rows with only one of the two expect false.
    bool complete;
};

// A record without a checksum ends in a bare bar, as in "c|c|". The texts must not be null, since
// they are joined as C strings.
std::string Describe(const PatchFileRecord& record)
{
    return std::string(record.local.GetText()) + "|" + record.remote.GetText() + "|" +
           record.checksum.GetText();
}

class PatchListCases : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(PatchListCases, ReadsTopLevelElementsOnly)
{
    const ListCase& c = GetParam();
    PatchList list;
    list.Parse(c.text, -1);
    EXPECT_STREQ(c.exe, list.exe.GetText());
    EXPECT_STREQ(c.remotepath, list.remotepath.GetText());
    EXPECT_STREQ(c.localpath, list.localpath.GetText());
    // Has to be fatal: with differing counts the loop below could read past the end of the
    // expected records.
    ASSERT_EQ(c.records.size(), list.records.count);
    for (uint32_t i = 0; i < list.records.count; ++i)
    {
        EXPECT_EQ(c.records[i], Describe(*list.records[i]));
        // The index counts accepted records, not elements. Of the five patchfile elements in the
        // "dropped records" row only c and e are kept, and they get 0 and 1.
        EXPECT_EQ(static_cast<int32_t>(i), list.records[i]->index);
        EXPECT_EQ(-1, list.records[i]->size);
        EXPECT_EQ(0, list.records[i]->bytesDone);
        EXPECT_FALSE(list.records[i]->incomplete);
    }
    EXPECT_EQ(c.complete, list.IsComplete());
}

// In the "last value wins" row, exe goes from a to b within one element and to c in the next,
// while remotepath stays r/ because the second element does not name it. Element and attribute
// names are case-sensitive there, so PatchFile and Local yield no record.
const ListCase kCases[] = {
    {"full",
     "<?xml version=\"1.0\"?>\n<!-- the patch -->\n"
     "<patchinfo exe=\"Tolvent\" remotepath=\"v2/\" localpath=\"game\\\"/>\n"
     "<patchfile local=\"Data\\a.vpk\" remote=\"a.vpk\" checksum=\"0011aabb\"/>\n"
     "<patchfile local='b.txt' remote=b.txt />\n",
     "Tolvent",
     "v2/",
     "game\\",
     {"Data\\a.vpk|a.vpk|0011aabb", "b.txt|b.txt|"},
     true},
    {"nested records are not read",
     "<patchinfo exe=\"T\" remotepath=\"r/\" localpath=\"g/\"><patchfile local=\"x\" "
     "remote=\"x\"/></patchinfo>",
     "T",
     "r/",
     "g/",
     {},
     false},
    {"dropped records take no index",
     "<patchfile local=\"a\" remote=\"\"/><patchfile remote=\"b\"/><patchfile local=\"c\" remote=\"c\"/>"
     "<patchfile local=\"\" remote=\"d\"/><patchfile local=\"e\" remote=\"e\"/>",
     "",
     "",
     "",
     {"c|c|", "e|e|"},
     false},
    {"last value wins, names are exact",
     "<patchinfo exe=\"a\" exe=\"b\" remotepath=\"r/\"/><patchinfo localpath=\"l/\" exe=\"c\"/>"
     "<PatchFile local=\"x\" remote=\"x\"/><patchfile Local=\"y\" remote=\"y\"/>"
     "<patchfile local=\"z\" remote=\"z\" checksum=\"1\" checksum=\"DEADBEEF\" extra=\"q\"/>",
     "c",
     "r/",
     "l/",
     {"z|z|DEADBEEF"},
     true},
    {"unknown elements ignored, cut text read as far as it goes",
     "<other exe=\"no\"/><patchinfo exe=\"T\" remotepath=\"r/\" localpath=\"l/\"/><patchfile local=\"a\" "
     "remote=\"a\"/><patchfile local=\"b",
     "T",
     "r/",
     "l/",
     {"a|a|"},
     true},
    {"empty text", "", "", "", "", {}, false},
};

INSTANTIATE_TEST_SUITE_P(PatchList, PatchListCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ListCase>& info)
                         {
                             std::string name;
                             for (const char* p = info.param.name; *p != 0; ++p)
                             {
                                 // GoogleTest allows only letters, digits and underscores in these
                                 // names, so "empty text" becomes "empty_text". The cast is needed
                                 // because isalnum is undefined for negative char values.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// The second parse continues the numbering, so b gets index 1 and a stays in the list. Starting
// afresh takes a call to Clear.
TEST(PatchList, ParseAddsToEarlierReadingAndClearFrees)
{
    PatchList list;
    list.Parse("<patchfile local=\"a\" remote=\"a\"/>", -1);
    list.Parse("<patchfile local=\"b\" remote=\"b\"/>", -1);
    ASSERT_EQ(2u, list.records.count);
    EXPECT_EQ(1, list.records[1]->index);
    list.Clear();
    EXPECT_EQ(0u, list.records.count);
}

} // namespace
