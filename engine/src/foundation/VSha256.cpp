// SHA-256 over 64-byte blocks, and the file digest.
#include "foundation/VSha256.h"

#include "foundation/FileUtils.h"
#include "foundation/TextUtils.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Computes SHA-256 digests of buffers and files and compares digests given as text. Update cuts
// the input into 64-byte blocks, keeping an incomplete one in mPending, and Block folds each into
// the eight state words. Finish sends the padding through Update as well, so the state no longer
// fits a longer message until Reset. The file digest feeds the same path in 64 KiB pieces.
constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

inline uint32_t Rotate(uint32_t x, int n)
{
    // n must stay within 1 to 31, because n = 0 would shift a 32-bit value by 32, which is
    // undefined. The callers pass 2 to 25.
    return (x >> n) | (x << (32 - n));
}

std::string ToHex(const uint8_t* bytes, std::size_t size)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i)
    {
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 15]);
    }
    return out;
}
} // namespace

void VSha256::Reset()
{
    static constexpr uint32_t kStart[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(mState, kStart, sizeof(mState));
    mPendingBytes = 0;
    mTotalBytes = 0;
}

void VSha256::Block(const uint8_t* block)
{
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
    {
        // Words are read high byte first on any machine: bytes 61 62 63 80 become 0x61626380. The
        // casts keep the shift by 24 out of signed int.
        w[i] = static_cast<uint32_t>(block[4 * i]) << 24 | static_cast<uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<uint32_t>(block[4 * i + 2]) << 8 | static_cast<uint32_t>(block[4 * i + 3]);
    }
    // Each further word depends on four earlier ones, so they must be built in rising order; w[16]
    // uses w[0], w[1], w[9] and w[14].
    for (int i = 16; i < 64; ++i)
    {
        const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = mState[0], b = mState[1], c = mState[2], d = mState[3];
    uint32_t e = mState[4], f = mState[5], g = mState[6], h = mState[7];
    for (int i = 0; i < 64; ++i)
    {
        const uint32_t t1 =
            h + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The words move down from h to a so that each takes its neighbour's old value. t1 and t2
        // are computed before that, from the unmoved words.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding to the previous state, not replacing it, chains each block to all blocks before it.
    mState[0] += a;
    mState[1] += b;
    mState[2] += c;
    mState[3] += d;
    mState[4] += e;
    mState[5] += f;
    mState[6] += g;
    mState[7] += h;
}

void VSha256::Update(const void* data, std::size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    mTotalBytes += size;
    while (size > 0)
    {
        // Whole blocks are hashed straight from the caller's memory, but only with nothing
        // pending; otherwise they would overtake the older bytes in mPending.
        if (mPendingBytes == 0 && size >= 64)
        {
            Block(bytes);
            bytes += 64;
            size -= 64;
            continue;
        }
        // Takes what still fits the pending block: with 60 bytes pending and 10 arriving, 4
        // complete the block and the other 6 start the next one.
        const std::size_t take = size < 64 - mPendingBytes ? size : 64 - mPendingBytes;
        std::memcpy(mPending + mPendingBytes, bytes, take);
        mPendingBytes += take;
        bytes += take;
        size -= take;
        if (mPendingBytes == 64)
        {
            Block(mPending);
            mPendingBytes = 0;
        }
    }
}

void VSha256::Finish(uint8_t out[kDigestBytes])
{
    // Read before the padding goes in, since Update would count those bytes too.
    const uint64_t bits = mTotalBytes * 8;
    uint8_t tail[72] = {0x80};
    // Fills up to 8 bytes short of a block end, leaving room for the length. With 3 bytes pending
    // the padding is 53 (3 + 53 + 8 = 64); with 60 pending it is 60 and runs into a second block
    // (128). The longest case, 56 pending, needs 64 + 8 = 72 bytes, the size of tail.
    const std::size_t padding = (mPendingBytes < 56 ? 56 : 120) - mPendingBytes;
    for (int i = 0; i < 8; ++i)
    {
        tail[padding + static_cast<std::size_t>(i)] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    }
    Update(tail, padding + 8);
    for (int i = 0; i < 8; ++i)
    {
        out[4 * i] = static_cast<uint8_t>(mState[i] >> 24);
        out[4 * i + 1] = static_cast<uint8_t>(mState[i] >> 16);
        out[4 * i + 2] = static_cast<uint8_t>(mState[i] >> 8);
        out[4 * i + 3] = static_cast<uint8_t>(mState[i]);
    }
}

std::string VSha256::FinishHex()
{
    uint8_t digest[kDigestBytes];
    Finish(digest);
    return ToHex(digest, kDigestBytes);
}

std::string VSha256::HexOf(const void* data, std::size_t size)
{
    VSha256 sha;
    sha.Update(data, size);
    return sha.FinishHex();
}

bool IsSha256Text(const char* text, std::size_t length)
{
    if (text == nullptr || length != 2 * VSha256::kDigestBytes)
    {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i)
    {
        if (HexDigitValue(text[i]) < 0)
        {
            return false;
        }
    }
    return true;
}

bool ComputeFileSha256(const char* path, std::string& out)
{
    // Cleared first, so every failure leaves an empty text, not an old digest.
    out.clear();
    if (path == nullptr || *path == 0 || !FileExists(path))
    {
        return false;
    }
    std::FILE* file = OpenEngineFile(path, "rb");
    if (file == nullptr)
    {
        return false;
    }
    std::vector<uint8_t> block(64 * 1024);
    VSha256 sha;
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0)
    {
        sha.Update(block.data(), got);
    }
    // fread returns 0 at the end of the file and on an error alike. The error flag tells them
    // apart and must be read before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
    {
        return false;
    }
    out = sha.FinishHex();
    return true;
}

bool Sha256TextsMatch(const char* expected, std::size_t expectedLength, const std::string& actual)
{
    // Once both pass, both are 64 characters long, so the loop can index actual by expectedLength.
    if (!IsSha256Text(expected, expectedLength) || !IsSha256Text(actual.data(), actual.size()))
    {
        return false;
    }
    for (std::size_t i = 0; i < expectedLength; ++i)
    {
        if (HexDigitValue(expected[i]) != HexDigitValue(actual[i]))
        {
            return false;
        }
    }
    return true;
}
