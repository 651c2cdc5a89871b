/*
 * Pins SHA-256 hashing to the standard test vectors, then uses that one-shot result as the
 * reference for hashing in pieces. The last test covers the helpers that check and compare digest
 * texts and hash a file, both when it exists and when it does not.
 */
#include "foundation/VSha256.h"

#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

TEST(VSha256, StandardVectors)
{
    const struct
    {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqrs"
         "tnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases)
    {
        // Failures print the size and not the message, since one message is a million bytes long.
        EXPECT_EQ(c.digest, VSha256::HexOf(c.message.data(), c.message.size())) << c.message.size();
    }
}

TEST(VSha256, PiecesGiveTheDigestOfTheWhole)
{
    // Lengths around the padding edges (55, 56, 63, 64 bytes) fed in every split.
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 200u})
    {
        std::string message(length, '\0');
        for (std::size_t i = 0; i < length; ++i)
        {
            // The values step by 37 and wrap at 256 (11, 48, 85, ...), so a byte hashed twice or
            // out of place changes the digest.
            message[i] = static_cast<char>(i * 37 + 11);
        }
        const std::string whole = VSha256::HexOf(message.data(), message.size());
        // Split 0 gives an empty first piece, and lengths 56, 63 and 119, being multiples of 7,
        // also get an empty second one.
        for (std::size_t split = 0; split <= length; split += 7)
        {
            VSha256 sha;
            sha.Update(message.data(), split);
            sha.Update(message.data() + split, length - split);
            EXPECT_EQ(whole, sha.FinishHex()) << length << " " << split;
        }
    }
}

TEST(VSha256, DigestTextsAndFiles)
{
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    std::string upper = abc;
    for (char& c : upper)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(Sha256TextsMatch(upper.data(), upper.size(), abc));
    EXPECT_FALSE(Sha256TextsMatch(abc.data(), 63, abc));
    // The digest starts with b, so this is still valid hex and differs in one digit.
    const std::string other = "0" + abc.substr(1);
    EXPECT_FALSE(Sha256TextsMatch(other.data(), other.size(), abc));
    const std::string notHex = "g" + abc.substr(1);
    EXPECT_FALSE(IsSha256Text(notHex.data(), notHex.size()));
    EXPECT_TRUE(IsSha256Text(upper.data(), upper.size()));

    platformtest::TempFolder folder;
    const std::string path = folder.Path("abc.bin");
    // The temporary stream closes at the end of this statement, which puts the bytes on disk
    // before they are hashed.
    std::ofstream(path, std::ios::binary) << "abc";
    std::string digest;
    EXPECT_TRUE(ComputeFileSha256(path.c_str(), digest));
    EXPECT_EQ(abc, digest);
    EXPECT_FALSE(ComputeFileSha256(folder.Path("missing.bin").c_str(), digest));
    // The digest still held the previous result, so a failed call has to clear it.
    EXPECT_TRUE(digest.empty());
}
