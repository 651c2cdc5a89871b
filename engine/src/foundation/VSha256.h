// VSha256: the SHA-256 digest (FIPS 180-4), fed in pieces.
//
// Used where a file must be proven to be the one a list names; the 32-bit
// XOR checksum cannot do that (it misses swapped words and added zeros).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class VSha256
{
public:
    static constexpr std::size_t kDigestBytes = 32;

    VSha256() { Reset(); }

    void Reset();
    void Update(const void* data, std::size_t size);
    // The digest of everything fed since the last reset; the object must be
    // reset before it is fed again.
    void Finish(uint8_t out[kDigestBytes]);
    // Finish as 64 lower-case hexadecimal digits.
    std::string FinishHex();

    // The digest of one buffer as 64 lower-case hexadecimal digits.
    static std::string HexOf(const void* data, std::size_t size);

private:
    void Block(const uint8_t* block);

    uint32_t mState[8];
    uint8_t mPending[64];
    std::size_t mPendingBytes = 0;
    uint64_t mTotalBytes = 0;
};

// 64 hexadecimal digits, either letter case.
bool IsSha256Text(const char* text, std::size_t length);

// The file's digest as 64 lower-case hexadecimal digits (an engine path, as
// ComputeFileChecksum takes). False when the file cannot be opened or read
// to its end.
bool ComputeFileSha256(const char* path, std::string& out);

// True when both texts are digests and name the same one (letter case of
// the digits ignored).
bool Sha256TextsMatch(const char* expected, std::size_t expectedLength, const std::string& actual);
