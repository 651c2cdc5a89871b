/*
 * Covers the string class and its C text helpers, with most care for texts that hold image codes.
 * Such a code is a 0x7F followed by 12 payload bytes, counts as one character and may contain
 * zeros, so lengths have to be carried along and not found by looking for a zero. Many tests
 * therefore build texts with ImageCode, copy them with Exact into buffers without spare bytes, and
 * compare through Bytes. The rest checks slicing, searching, splitting, conversions, sharing of
 * the empty text and the string as a map key or array element.
 */
#include "foundation/VString.h"
#include "foundation/HashedString.h"
#include "foundation/VMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The 13-byte image code of two ids and a flag.
std::string ImageCode(HashedString set, HashedString image, bool literal)
{
    std::string code(1, '\x7F');
    for (uint32_t id : {set.GetId(), image.GetId()})
    {
        // Ids go in lowest byte first. With the marker, two four-byte ids, the flag and three zero
        // bytes the code is 1 + 8 + 1 + 3 = 13 bytes long.
        for (int shift = 0; shift < 32; shift += 8)
        {
            code.push_back(static_cast<char>((id >> shift) & 0xFF));
        }
    }
    code.push_back(literal ? 1 : 0);
    code.append(3, '\0');
    return code;
}

std::string Bytes(const VString& s)
{
    // Built from the stored length, because a comparison as C text would stop at the first zero
    // inside an image code.
    return std::string(s.GetText(), s.GetLength());
}

// A heap copy of exactly these bytes, so that reading past them is caught.
std::unique_ptr<char[]> Exact(const std::string& bytes)
{
    // No terminator is added: a case that needs one carries it in its own bytes.
    std::unique_ptr<char[]> copy(new char[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

} // namespace

TEST(VString, EmptyStringsShareTheStaticText)
{
    VString a;
    // Compares addresses and not contents: empty strings point at one static text instead of
    // owning a buffer.
    EXPECT_EQ(a.GetText(), VString::EmptyText());
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(a.GetCharCount(), 0);
    VString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.GetText(), VString::EmptyText());
    a = VString("x");
    a = VString();
    EXPECT_EQ(VString("abc").Replace("", "z").GetText(), VString::EmptyText());
    EXPECT_EQ(*VString::EmptyText(), 0);
}

TEST(VString, ByteLengthAndCharacterCountFollowTheCharacterRule)
{
    // One byte for a, two for the UTF-8 letter and 13 for the code: 16 bytes but three characters.
    std::string text = "a\xC3\xA9" + ImageCode(HashedString::FromText("hud"), HashedString(), false);
    text.push_back(0);
    // Given with its size, since the image code's payload holds zero bytes.
    VString s(text.c_str(), 16);
    EXPECT_EQ(s.GetLength(), 16);
    EXPECT_EQ(s.GetCharCount(), 3);
    // Without a limit StrLength steps over a complete image code as a unit. Stopping at the first
    // zero would give at most 12, since the flag byte at offset 12 is zero.
    EXPECT_EQ(StrLength(text.c_str()), 16);
    // Character 2 begins after 1 + 2 bytes. An index at or past the character count gives the byte
    // length, so 3 and 99 both give 16.
    EXPECT_EQ(s.ByteOffsetOfChar(2), 3);
    EXPECT_EQ(s.ByteOffsetOfChar(3), 16);
    EXPECT_EQ(s.ByteOffsetOfChar(99), 16);
    // A cut inside a UTF-8 sequence still counts that sequence once.
    EXPECT_EQ(s.CountChars(2), 2);
    // A stray continuation byte with its followers is one character.
    EXPECT_EQ(VString("\x80\x80x").GetCharCount(), 2);
}

TEST(VString, StrayImageByteNeverStepsPastTheEnd)
{
    // A 0x7F without its 12 payload bytes, as the last bytes of exact buffers.
    const std::string cases[] = {"\x7F", "ab\x7F", std::string("ab\x7F\x01\x02\0", 6)};
    for (const std::string& bytes : cases)
    {
        std::unique_ptr<char[]> buffer = Exact(bytes);
        const int32_t size = static_cast<int32_t>(bytes.size());
        EXPECT_EQ(StrLength(buffer.get(), size), size);
        VString s(buffer.get(), size);
        EXPECT_EQ(s.GetLength(), size);
        // The stray 0x7F and whatever follows it count as one character: in the six-byte case it
        // sits at offset 2, which makes three characters.
        EXPECT_EQ(s.GetCharCount(), static_cast<int32_t>(bytes.find('\x7F')) + 1);
        EXPECT_EQ(s.ByteOffsetOfChar(s.GetCharCount()), size);
        VString copy = s;
        copy += s;
        EXPECT_EQ(copy.GetLength(), 2 * size);
        // Doubling the six-byte case leaves nine bytes after the first 0x7F, still short of 12, so
        // the walk over characters has to stop at the end here too.
        EXPECT_LE(copy.ByteOffsetOfChar(99), copy.GetLength());
        EXPECT_EQ(s.ToLower().GetLength(), size);
        std::unique_ptr<char[]> dup(StrDupLimited(buffer.get(), size));
        // Compared with memcmp because one case contains a zero byte, which the copy has to keep.
        EXPECT_EQ(std::memcmp(dup.get(), bytes.data(), bytes.size()), 0);
    }
    // A measured limit also stops before a complete image code that it cuts.
    std::string whole = "x" + ImageCode(HashedString(), HashedString(), false);
    // The text is 1 + 13 bytes long; a limit of 5 falls inside the code and wins over it.
    EXPECT_EQ(StrLength(whole.data(), 5), 5);
    EXPECT_EQ(StrLength(whole.data(), 14), 14);
}

TEST(VString, CTextOperationsNeverReadPastTheTerminatingZero)
{
    // C texts that end within 12 bytes of a 0x7F, each in a buffer of exactly its bytes.
    const std::string cases[] = {
        std::string("\x7F\0", 2),
        std::string("ab\x7F\0", 4),
        std::string("ab\x7F" "cd\0", 6),
        std::string("x\x7F" "ABCDEFGHIJK\0", 14),
        std::string("\x7F\x01\x02\0", 4),
    };
    // In the fourth case the 11 letters and the terminator make exactly 12 bytes, so a walk that
    // took them for a payload would step over the terminator and read outside the buffer.
    for (const std::string& bytes : cases)
    {
        SCOPED_TRACE(bytes.size());
        const std::unique_ptr<char[]> text = Exact(bytes);
        const std::string expected = bytes.substr(0, bytes.size() - 1);
        EXPECT_EQ(Bytes(VString(text.get())), expected);
        VString assigned("old");
        assigned = text.get();
        EXPECT_EQ(Bytes(assigned), expected);
        VString appended("<");
        appended += text.get();
        EXPECT_EQ(Bytes(appended), "<" + expected);
        EXPECT_EQ(Bytes(VString(">") + text.get()), ">" + expected);
    }
}

TEST(VString, ConstructionFromTextWithLimit)
{
    struct Case
    {
        // A negative limit means none, and one past the end stops at the terminator: 10 gives the
        // six bytes of "abcdef".
        int32_t limit;
        const char* expected;
    };
    const Case cases[] = {{3, "abc"}, {10, "abcdef"}, {-1, "abcdef"}, {0, ""}};
    for (const Case& c : cases)
    {
        VString s("abcdef", c.limit);
        EXPECT_EQ(s, c.expected) << c.limit;
        EXPECT_EQ(s.GetCharCount(), static_cast<int32_t>(std::strlen(c.expected)));
    }
}

TEST(VString, AssignmentToItselfKeepsTheText)
{
    VString s("a text long enough to matter");
    s.ScanTextKind();
    VString& alias = s;
    // Assigning a string to itself must not release the text before it is copied, and it keeps the
    // scanned kind as well.
    s = alias;
    EXPECT_EQ(s, "a text long enough to matter");
    EXPECT_EQ(s.GetTextKind(), VString::kAscii);
    s = s.GetText() + 2; // a C text inside our own
    EXPECT_EQ(s, "text long enough to matter");
    // The source is the buffer being extended, so it has to stay readable until both halves are
    // copied: 26 + 26 = 52 bytes.
    s += s;
    EXPECT_EQ(s, "text long enough to mattertext long enough to matter");
    // Moving a string into itself must not leave it empty.
    s = std::move(alias);
    EXPECT_EQ(s.GetLength(), 52);
}

TEST(VString, AssignmentAndConcatenation)
{
    VString s("ab");
    s.ScanTextKind();
    s += "cd";
    EXPECT_EQ(s, "abcd");
    EXPECT_EQ(s.GetTextKind(), VString::kAscii); // unchanged by +=
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(s, "abcd");
    VString joined = s + VString("ef");
    EXPECT_EQ(joined, "abcdef");
    // Unlike +=, joining with + makes a new string whose kind has not been scanned, even if the
    // left side's was.
    EXPECT_EQ(joined.GetTextKind(), VString::kNotScanned);
    VString copy = s + static_cast<const char*>(nullptr);
    EXPECT_EQ(copy, "abcd");
    // Adding null still makes a separate copy with its own buffer.
    EXPECT_NE(copy.GetText(), s.GetText());
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetText(), VString::EmptyText());
}

TEST(VString, Comparisons)
{
    // A null C text compares equal to an empty string and to no other.
    EXPECT_TRUE(VString() == static_cast<const char*>(nullptr));
    EXPECT_FALSE(VString("a") == static_cast<const char*>(nullptr));
    EXPECT_TRUE(VString("ABC").EqualsNoCase("abc"));
    EXPECT_TRUE(VString().EqualsNoCase(nullptr));
    EXPECT_FALSE(VString("ABC").EqualsNoCase("abd"));
    EXPECT_TRUE(VString("abc") == VString("abc"));
    EXPECT_TRUE(VString("abc") != VString("ABC"));
    EXPECT_TRUE(VString("ABC") < VString("abc"));
    EXPECT_TRUE(VString("ab") < VString("abc"));
    EXPECT_TRUE(VString("z") < VString("\xC3\xA9")); // bytes unsigned
    EXPECT_FALSE(VString("abc") < VString("abc"));
}

TEST(VString, TextsWithDifferentImageCodesDiffer)
{
    // Ids whose first byte is zero: a compare that stops at the first zero
    // byte sees only the 0x7F and calls them equal.
    auto code = [](uint8_t second) {
        // The code is 0x7F, a zero, the varying byte and ten more zeros, 13 bytes in all; with x
        // and y around it the text is 15 bytes long.
        return "x" + std::string{'\x7F', '\0', static_cast<char>(second)} + std::string(10, '\0') + "y";
    };
    const std::string first = code(1);
    const std::string second = code(2);
    const VString a(first.data(), static_cast<int32_t>(first.size()));
    const VString b(second.data(), static_cast<int32_t>(second.size()));
    ASSERT_EQ(a.GetLength(), 15);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    // The texts first differ at offset 3, past the zero at offset 2, where 1 is less than 2.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a.EqualsNoCase(b));
    EXPECT_TRUE(a == VString(a));
    EXPECT_TRUE(a.EqualsNoCase(VString(a)));
    EXPECT_TRUE(a == a.GetText());
    EXPECT_TRUE(VString("Quit").EqualsNoCase(VString("qUIT")));
    EXPECT_FALSE(VString("Quit").EqualsNoCase(VString("Quits")));

    // As keys they stay apart.
    VMap<VString, int> map;
    map.Set(a, 1);
    map.Set(b, 2);
    // Key lookup has to compare the full length too, or the second Set would overwrite the first
    // value.
    EXPECT_EQ(map.GetCount(), 2);
    ASSERT_NE(map.Find(a), nullptr);
    EXPECT_EQ(map.Find(a)->value, 1);
    VArray<VString> unique;
    unique.AddUnique(a);
    unique.AddUnique(b);
    EXPECT_EQ(unique.count, 2u);
}

TEST(VString, ComparisonWithACTextStopsAtItsTerminator)
{
    // Typed words and other outside C texts may end in a 0x7F.
    const std::unique_ptr<char[]> word = Exact(std::string("quit\x7F", 6));
    // The word is "quit", a 0x7F and the terminator in exactly six bytes. The comparison has to
    // see the extra byte without stepping over a whole code.
    EXPECT_FALSE(VString("quit").EqualsNoCase(word.get()));
    EXPECT_FALSE(VString("quit") == word.get());
    EXPECT_TRUE(VString::FromOutside(word.get()).EqualsNoCase(word.get()));
    EXPECT_TRUE(VString::FromOutside(word.get()) == word.get());
}

TEST(VString, OrderPutsATextBeforeItsContinuations)
{
    EXPECT_TRUE(VString("ab") < VString("abc"));
    EXPECT_FALSE(VString("abc") < VString("ab"));
    EXPECT_FALSE(VString("ab") < VString("ab"));
    EXPECT_TRUE(VString("") < VString("a"));
    // Bytes compare as unsigned: 0x80 is 128 and sorts after a, which is 97. Taken as signed it
    // would be negative and sort first.
    EXPECT_TRUE(VString("a") < VString("\x80"));
}

TEST(VString, FromOutsideMeasuresWithinTheBytes)
{
    // Names ending in a 0x7F: the image code they start lost its payload.
    const std::string cases[] = {"\x7F", "name\x7F", std::string("a\x7F\x01\0", 4)};
    for (const std::string& bytes : cases)
    {
        std::unique_ptr<char[]> buffer = Exact(bytes);
        const VString s = VString::FromOutside(buffer.get(), bytes.size());
        // The exact length is left open here; the result just has to be a prefix of the given
        // bytes.
        EXPECT_EQ(Bytes(s), bytes.substr(0, s.GetLength()));
        EXPECT_LE(s.GetLength(), static_cast<int32_t>(bytes.size()));
    }
    EXPECT_EQ(VString::FromOutside("abc", 2), "ab");
    EXPECT_EQ(VString::FromOutside(nullptr, 5), "");
    EXPECT_EQ(VString::FromOutside(nullptr), "");
    // A terminated outside text ending in 0x7F stops at its terminator.
    const char stray[] = {'a', 'b', 0x7F, 0, 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 0};
    // Taking the 0x7F at offset 2 for a full 13-byte code would land on the last zero and give a
    // length of 15.
    EXPECT_EQ(VString::FromOutside(stray).GetLength(), 3);
}

TEST(VString, Slicing)
{
    const VString s("abcdef");
    struct Case
    {
        VString result;
        const char* expected;
    };
    // A negative count drops that many bytes from the far end: Left(-2) cuts the last two and
    // Right(-2) the first two. Counts that are too large are clamped. Mid moves a negative start
    // to 0, and a start past the end or a negative length gives an empty string.
    const Case cases[] = {
        {s.Left(-2), "abcd"},  {s.Left(2), "ab"},       {s.Left(10), "abcdef"}, {s.Left(-10), ""},
        {s.Right(-2), "cdef"}, {s.Right(10), "abcdef"}, {s.Right(2), "ef"},     {s.Mid(4, 10), "ef"},
        {s.Mid(-3, 2), "ab"},  {s.Mid(9, 2), ""},       {s.Mid(1, -1), ""},     {s.Mid(1, 3), "bcd"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.result, c.expected);
        // A slice does not count its characters: it reports -1, even when empty, and character
        // offsets come out as 0. Code that needs positions cannot take them from a fresh slice.
        EXPECT_EQ(c.result.GetCharCount(), -1);
        EXPECT_EQ(c.result.ByteOffsetOfChar(1), 0);
    }
}

TEST(VString, TrimAndOuterSpace)
{
    // Tabs, carriage returns and newlines count as space, while spaces inside the text stay.
    EXPECT_EQ(VString(" \tab c\r\n").Trim(), "ab c");
    EXPECT_TRUE(VString("  \t ").Trim().IsEmpty());
    EXPECT_FALSE(VString().HasOuterSpace());
    EXPECT_TRUE(VString(" a").HasOuterSpace());
    EXPECT_TRUE(VString("a\n").HasOuterSpace());
    EXPECT_FALSE(VString("a b").HasOuterSpace());
    EXPECT_TRUE(VString("abc").HasNoUpperCase());
    EXPECT_FALSE(VString("aBc").HasNoUpperCase());
    EXPECT_EQ(VString("MiXeD 1").ToLower(), "mixed 1");
}

TEST(VString, Find)
{
    const VString s("abcb");
    EXPECT_EQ(s.Find("b", 0), 1);
    EXPECT_EQ(s.Find("b", 2), 3);
    EXPECT_EQ(s.Find("cb"), 2);
    // An empty search text is never found. A start past the end finds nothing either, and a
    // negative start searches from the beginning.
    EXPECT_EQ(s.Find(""), -1);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.Find("b", 5), -1);
    EXPECT_EQ(s.Find("b", -4), 1);
}

TEST(VString, Split)
{
    struct Case
    {
        const char* text;
        const char* delimiter;
        std::vector<std::string> pieces;
    };
    // Matches are taken from the left without overlap, so "aaa" split by "aa" gives an empty piece
    // and "a". There is one more piece than matches, hence a single empty piece for an empty text.
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}}, {"aaa", "aa", {"", "a"}}, {"", ",", {""}},
        {",a,", ",", {"", "a", ""}},   {"abc", ",", {"abc"}},    {"a<>b<>", "<>", {"a", "b", ""}},
    };
    for (const Case& c : cases)
    {
        VArray<VString> out;
        // Left in the array to show that Split replaces the old contents.
        out.Add("stale");
        EXPECT_EQ(VString(c.text).Split(c.delimiter, out), static_cast<int32_t>(c.pieces.size())) << c.text;
        std::vector<std::string> got;
        for (const VString& piece : out)
        {
            got.push_back(piece.GetText());
        }
        EXPECT_EQ(got, c.pieces) << c.text;
    }
    VArray<VString> out;
    out.Add("x");
    // An empty delimiter gives no pieces, but the output is emptied all the same.
    EXPECT_EQ(VString("a,b").Split("", out), 0);
    EXPECT_EQ(out.count, 0u);
    // Splitting an element of the output array into it.
    VArray<VString> self;
    self.Add("p:q:r");
    // The text being split lives in the output array, so Split has to keep hold of it before it
    // clears that array.
    EXPECT_EQ(self[0].Split(":", self), 3);
    EXPECT_EQ(self[2], "r");
}

TEST(VString, ReplaceAndUnescape)
{
    EXPECT_EQ(VString("axbxc").Replace("x", ""), "abc");
    EXPECT_EQ(VString("axbxc").Replace("x", "--"), "a--b--c");
    // An empty search text gives an empty result and not the unchanged string.
    EXPECT_EQ(VString("axbxc").Replace("", "y"), "");
    // The input holds a backslash followed by n, two characters that become one newline.
    EXPECT_EQ(VString("one\\ntwo\\n").UnescapeNewlines(), "one\ntwo\n");
}

TEST(VString, ExpandImageTokens)
{
    HashedString hud = HashedString::FromText("hud");
    HashedString coin = HashedString::FromText("coin");
    struct Case
    {
        const char* text;
        std::string expected;
        int32_t chars;
    };
    // A token names a set, optionally an image, and optionally a word that sets the flag when it
    // is "no" in any letter case; "yes" or no word leaves it clear. A missing image gives the
    // default id, and a missing closing tag lets the token run to the end of the text.
    const Case cases[] = {
        {"<img>hud:coin<img>%d", ImageCode(hud, coin, false) + "%d", 3},
        {"<img>ui:s_l:no<img>", ImageCode(HashedString::FromText("ui"), HashedString::FromText("s_l"), true),
         1},
        {"<img>hud:coin:NO<img>", ImageCode(hud, coin, true), 1},
        {"<img>hud:coin:yes<img>", ImageCode(hud, coin, false), 1},
        {"a<img>hud<img>b", "a" + ImageCode(hud, HashedString(), false) + "b", 3},
        {"x<img>hud:coin", "x" + ImageCode(hud, coin, false), 2},
        {"plain", "plain", 5},
    };
    for (const Case& c : cases)
    {
        VString expanded = VString(c.text).ExpandImageTokens();
        EXPECT_EQ(Bytes(expanded), c.expected) << c.text;
        EXPECT_EQ(expanded.GetCharCount(), c.chars) << c.text;
    }
    // Copies and concatenations keep the zero bytes of the codes; a C text
    // goes with its size for that, since unsized it ends at its first zero.
    VString expanded = VString("<img>hud:coin<img>%d").ExpandImageTokens();
    VString copy(expanded.GetText(), expanded.GetLength());
    // The code takes 13 bytes and "%d" two more.
    EXPECT_EQ(copy.GetLength(), 15);
    EXPECT_EQ(VString(expanded.GetText()).GetLength(),
              static_cast<int32_t>(std::strlen(expanded.GetText())));
    EXPECT_EQ((copy + expanded).GetLength(), 30);
    EXPECT_EQ(expanded.ToLower().GetLength(), 15);
}

TEST(VString, CopyOutReplacesTheBuffer)
{
    // CopyOut frees the buffer it replaces, but the static empty text was never allocated and must
    // be left alone. After the calls the caller owns the buffer.
    char* buffer = const_cast<char*>(VString::EmptyText());
    EXPECT_EQ(VString("abc").CopyOut(&buffer), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(VString("de").CopyOut(&buffer), 2);
    EXPECT_STREQ(buffer, "de");
    delete[] buffer;
}

TEST(VString, Conversions)
{
    EXPECT_EQ(VString(" 42 ").ToInt(), 42);
    EXPECT_EQ(VString("-7").ToInt(), -7);
    EXPECT_TRUE(VString("Yes").ToBool());
    EXPECT_FALSE(VString(" OFF").ToBool());
    // The percent sign makes the difference: "50%" is divided by 100, while "50" stays 50.
    EXPECT_FLOAT_EQ(VString("50%").ToFloatPercent(), 0.5f);
    EXPECT_FLOAT_EQ(VString("50").ToFloatPercent(), 50.0f);
    EXPECT_FLOAT_EQ(VString(" 2.5 ").ToFloat(), 2.5f);
    EXPECT_EQ(VString("FF").ToHexInt(), 255);
    const VVec4 v = VString("1 2  3").ToVec4();
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
    // Components the text does not supply become 0, and a run of spaces separates like a single
    // one.
    EXPECT_EQ(v.w, 0.0f);
    const VVec4 parsed = VString(" 0.5 -4 ").ToVec4();
    EXPECT_EQ(parsed.x, 0.5f);
    EXPECT_EQ(parsed.y, -4.0f);
    EXPECT_EQ(parsed.z, 0.0f);
    HashedString first = VString("Some Name").ToHashedId();
    // The id ignores letter case, yet turning it back into text gives the spelling with capitals.
    EXPECT_EQ(first, HashedString::FromText("some name"));
    EXPECT_EQ(VString(first), "Some Name");
    EXPECT_TRUE(VString(HashedString(0xFFFFFC00u | 5)).IsEmpty());
}

TEST(VString, TextKindScan)
{
    VString s("plain");
    // The kind is found when ScanTextKind is called and not on construction; copies then take over
    // the result.
    EXPECT_EQ(s.GetTextKind(), VString::kNotScanned);
    s.ScanTextKind();
    EXPECT_EQ(s.GetTextKind(), VString::kAscii);
    VString wide("caf\xC3\xA9");
    wide.ScanTextKind();
    // The accented letter is two bytes above 0x7F, which is enough for the extended kind.
    EXPECT_EQ(wide.GetTextKind(), VString::kExtended);
    VString copy(wide);
    EXPECT_EQ(copy.GetTextKind(), VString::kExtended);
}

TEST(VString, CTextHelpers)
{
    EXPECT_EQ(StrLength(nullptr), 0);
    EXPECT_EQ(StrDupLimited(nullptr, 3), nullptr);
    // The helpers return buffers made with new[] that the caller has to free.
    std::unique_ptr<char[]> dup(StrDupLimited("abcdef", 2));
    EXPECT_STREQ(dup.get(), "ab");
    std::unique_ptr<char[]> joined(StrJoin("ab", 2, "cde", 3));
    EXPECT_STREQ(joined.get(), "abcde");
    // A null part makes the whole join null, even though its length is 0.
    EXPECT_EQ(StrJoin(nullptr, 0, "a", 1), nullptr);
}

TEST(VArrayOfVString, AddUniqueComparesCaseSensitively)
{
    VArray<VString> a;
    a.AddUnique("Name");
    a.AddUnique("Name");
    a.AddUnique("name");
    EXPECT_EQ(a.count, 2u);
    // Removing the first element moves "name" down to slot 0. The slot behind it is read below
    // although it now lies past the count.
    a.RemoveRange(0, 1);
    EXPECT_EQ(a[0], "name");
    EXPECT_TRUE(a[1].IsEmpty()); // emptied slot
}
