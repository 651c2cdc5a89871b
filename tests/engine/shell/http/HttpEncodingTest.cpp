/*
 * Checks the percent and Base64 encoders byte for byte, along with the form encoder, whose output
 * uses the same percent escapes. The two helpers turn a std::string into the pointer and length
 * the encoders take, so zero bytes survive the trip. The form test goes through VHttpMgr, which
 * empties the form while it encodes it.
 */
#include "shell/http/HttpEncoding.h"
#include "shell/http/VHttpMgr.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string Percent(const std::string& text)
{
    return PercentEncode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()))
        .GetText();
}

std::string Base64(const std::string& text)
{
    return Base64Encode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()))
        .GetText();
}

} // namespace

TEST(HttpEncoding, PercentEncodesExactlyTheListedBytes)
{
    int encoded = 0;
    for (int c = 1; c < 256; ++c)
    {
        std::string one(1, static_cast<char>(c));
        std::string out = Percent(one);
        // Four punctuation ranges of 16, 7, 6 and 4 bytes plus CR and LF make the 35 counted
        // below. Bytes from 0x7F up must pass unchanged.
        bool listed = (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
                      (c >= 0x7B && c <= 0x7E) || c == 0x0D || c == 0x0A;
        if (listed)
        {
            // Room for the percent sign, two hex digits and the terminator: 0x20 gives "%20".
            char expect[4];
            std::snprintf(expect, sizeof expect, "%%%02X", c);
            EXPECT_EQ(out, expect) << c;
            ++encoded;
        }
        else
        {
            EXPECT_EQ(out, one) << c;
        }
    }
    EXPECT_EQ(encoded, 35);
    EXPECT_EQ(Percent("a b~c\r\n"), "a%20b%7Ec%0D%0A");
    EXPECT_EQ(Percent(""), "");
}

TEST(HttpEncoding, Base64MatchesTheStandardVectors)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"user:pa\xff", "dXNlcjpwYf8="}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Base64(c.in), c.out) << c.in;
    }
}

TEST(HttpEncoding, EncodeFormJoinsFieldsInNameOrderAndConsumesTheForm)
{
    WebForm form;
    form.SetField("zeta", "last one");
    form.SetField("action", "handshake");
    // '%' is 0x25 and sorts before the letters, so this field comes first although it was set
    // last. Names are escaped as well as values.
    form.SetField("%player", "A&B=C");
    VString body;
    VHttpMgr::EncodeForm(form, body);
    EXPECT_STREQ(body.GetText(), "%25player=A%26B%3DC&action=handshake&zeta=last%20one");
    EXPECT_EQ(form.GetCount(), 0);

    // The form is now empty while body still holds the earlier text, so this shows that body is
    // overwritten and not appended to.
    VHttpMgr::EncodeForm(form, body);
    EXPECT_STREQ(body.GetText(), "");
}

TEST(HttpEncoding, ZeroBytesAreEncodedAndWhatFollowsIsKept)
{
    // The explicit length matters: built from the bare literal, the string would end at the first
    // zero.
    EXPECT_EQ(Percent(std::string("a\0b c", 5)), "a%00b%20c");
    EXPECT_EQ(Percent(std::string("\0\0", 2)), "%00%00");
}
