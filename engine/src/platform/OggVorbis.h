// Ogg Vorbis decoding for the platform layer's users.
//
// A decoder reads its bytes only through the caller's three callbacks (read,
// seek, tell), so the caller decides where the stream lives (a loose file, an
// entry inside a package) and where it ends. Output is 16-bit signed
// little-endian interleaved PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

struct OggCallbacks
{
    void* user = nullptr;
    // Like fread: elements of size bytes read, 0 at the end.
    size_t (*read)(void* destination, size_t size, size_t count, void* user) = nullptr;
    // Like fseek (whence SEEK_SET, SEEK_CUR, SEEK_END): 0 on success, -1 when it cannot seek.
    int (*seek)(void* user, int64_t offset, int whence) = nullptr;
    // Like ftell: the position, -1 when unknown.
    long (*tell)(void* user) = nullptr;
};

class OggDecoder
{
public:
    // Results of Read besides a byte count.
    static constexpr long kEnd = 0;
    static constexpr long kHole = -1;  // a gap in the data; reading on skips it
    static constexpr long kError = -2; // damaged or unreadable stream

    OggDecoder();
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // False when the bytes are no Vorbis stream; the decoder is then closed.
    bool Open(const OggCallbacks& callbacks);
    bool IsOpen() const { return mOpen; }
    // Closes the stream (nothing when none is open).
    void Clear();

    int GetChannels() const;
    long GetRate() const;
    // Frames in the whole stream; -1 when unknown.
    int64_t GetPcmTotal() const;
    std::vector<std::string> GetComments() const;
    std::string GetVendor() const;

    // Up to bytes of PCM: a byte count, kEnd, kHole or kError.
    long Read(void* destination, int bytes);
    // Back to a byte position of the stream (0: its start).
    bool RawSeek(int64_t position);
    // To a frame of the decoded stream.
    bool PcmSeek(int64_t frame);

    struct Impl;

private:
    Impl* mImpl;
    bool mOpen = false;
};

} // namespace platform
