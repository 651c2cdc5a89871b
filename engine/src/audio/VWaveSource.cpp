// WAVE files: the header walk and the looping sample read.
#include "audio/VWaveSource.h"

#include "audio/VStaticSound.h"
#include "audio/VWaveStreamVoice.h"
#include "foundation/VStreamMgr.h"

#include <algorithm>
#include <cstring>

namespace
{

// Positions and end are both measured in the container file, so a read that would run into
// whatever follows a package entry fails before it touches the file.
bool ReadBytes(std::FILE* file, int64_t end, void* out, size_t n)
{
    const long at = std::ftell(file);
    if (at < 0 || at + static_cast<int64_t>(n) > end)
    {
        return false;
    }
    return std::fread(out, 1, n, file) == n;
}

// The explicit check matters because fseek can succeed beyond the end of a file.
bool Skip(std::FILE* file, int64_t end, uint32_t n)
{
    const long at = std::ftell(file);
    if (at < 0 || at + static_cast<int64_t>(n) > end)
    {
        return false;
    }
    return std::fseek(file, static_cast<long>(n), SEEK_CUR) == 0;
}

uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Reads chunk headers until one with the id; its size is answered. Chunks of
// an odd size carry one byte of padding.
bool FindChunk(std::FILE* file, int64_t end, const char* id, uint32_t& size)
{
    // Each turn consumes at least the 8 header bytes, so even chunks of size 0 bring the walk to
    // end and stop it.
    for (;;)
    {
        uint8_t head[8];
        if (!ReadBytes(file, end, head, sizeof head))
        {
            return false;
        }
        size = Le32(head + 4);
        if (std::memcmp(head, id, 4) == 0)
        {
            return true;
        }
        // A chunk of size 5 is skipped as 5 + 1 bytes; without the padding byte the next header
        // would be read one byte off.
        if (!Skip(file, end, size) || ((size & 1) != 0 && !Skip(file, end, 1)))
        {
            return false;
        }
    }
}

} // namespace

bool ReadWaveHeader(std::FILE* file, int64_t end, VWaveHeader& out)
{
    uint8_t riff[12];
    if (file == nullptr || !ReadBytes(file, end, riff, sizeof riff))
    {
        return false;
    }
    uint32_t size = 0;
    if (!FindChunk(file, end, "fmt ", size) || size < 16)
    {
        return false;
    }
    uint8_t fmt[16];
    // Passes over any extension and padding, so the search for "data" starts on a chunk header:
    // size 18 skips 2 bytes, size 16 none.
    if (!ReadBytes(file, end, fmt, sizeof fmt) || !Skip(file, end, size - 16 + (size & 1)))
    {
        return false;
    }
    out.channels = Le16(fmt + 2);
    // Capped so that the unsigned value from the file cannot turn negative as an int.
    out.rate = static_cast<int>(std::min<uint32_t>(Le32(fmt + 4), 1u << 30));
    out.bits = Le16(fmt + 14);
    const platform::SoundFormat format{out.channels, out.rate, out.bits};
    if (!format.IsValid() || !FindChunk(file, end, "data", size))
    {
        return false;
    }
    const long at = std::ftell(file);
    if (at < 0)
    {
        return false;
    }
    out.dataStart = at;
    // The declared size may exceed what is there, so the smaller one counts. For 16-bit stereo,
    // with blocks of 4 bytes, a span of 1003 is then cut to 1000.
    const int64_t span = std::min<int64_t>(size, end - at);
    // Whole blocks only.
    out.dataSpan = span - span % format.BlockAlign();
    return true;
}

VWaveSource::~VWaveSource()
{
    // Covers a source destroyed between Open and Unlock.
    if (file != nullptr)
    {
        std::fclose(file);
    }
}

// On success the file stays open at the first sample, where Fill begins to read; Unlock closes it.
// On failure file is null again.
bool VWaveSource::Open(const char* name)
{
    if (!VSoundSource::Open(name))
    {
        return false;
    }
    VStreamMgr* streams = VStreamMgr::GetInstance();
    if (streams->OpenFile(name, &file) != 0 || file == nullptr)
    {
        file = nullptr;
        return false;
    }
    VWaveHeader header;
    if (!ReadWaveHeader(file, entryOffset + entrySize, header))
    {
        std::fclose(file);
        file = nullptr;
        return false;
    }
    dataStart = header.dataStart;
    dataSpan = header.dataSpan;
    format = {header.channels, header.rate, header.bits};
    return true;
}

void VWaveSource::Fill(platform::SoundRegion& region)
{
    if (file != nullptr)
    {
        // Stops at the data's end, so a region longer than the data is padded with silence instead
        // of a second pass.
        ReadWaveSamples(static_cast<uint8_t*>(region.part1), region.bytes1, true, file);
    }
}

bool VWaveSource::Unlock(const platform::SoundRegion& region)
{
    const bool done = VSoundSource::Unlock(region);
    if (file != nullptr)
    {
        // Loading is over. A streaming voice opens a handle of its own and does not depend on this
        // one.
        std::fclose(file);
        file = nullptr;
    }
    return done;
}

VSound* VWaveSource::CreateSound()
{
    if (streaming)
    {
        return new VWaveStreamVoice(this);
    }
    return new VStaticSound();
}

uint32_t VWaveSource::GetStaticBufferBytes() const
{
    return static_cast<uint32_t>(std::min<int64_t>(dataSpan, 1 << 30));
}

// With 10 bytes of data left and count 25, it reads 10, rewinds and reads on for 15; with
// stopAtEnd the last 15 bytes are silence instead.
bool VWaveSource::ReadWaveSamples(uint8_t* destination, uint32_t count, bool stopAtEnd, std::FILE* from)
{
    // Eight-bit WAVE samples are unsigned, with their midpoint at 0x80; 16-bit ones are signed
    // around 0.
    const uint8_t silence = format.bits == 8 ? 0x80 : 0;
    bool ended = dataSpan <= 0;
    while (!ended && count > 0)
    {
        const long at = std::ftell(from);
        const int64_t remaining = at < 0 ? 0 : std::max<int64_t>(0, dataStart + dataSpan - at);
        const uint32_t take = static_cast<uint32_t>(std::min<int64_t>(count, remaining));
        const size_t got = take > 0 ? std::fread(destination, 1, take, from) : 0;
        if (got < take)
        {
            // The file is shorter than it said: what is missing is silence.
            std::memset(destination + got, silence, take - got);
            // Ends the read even for a looping sound, which might otherwise go round a truncated
            // file.
            ended = true;
        }
        if (take == remaining)
        {
            // Rewinds even when count is used up exactly, so the next read starts at the first
            // sample.
            std::fseek(from, static_cast<long>(dataStart), SEEK_SET);
            ended = ended || stopAtEnd;
        }
        destination += take;
        count -= take;
    }
    if (ended && count > 0)
    {
        std::memset(destination, silence, count);
        return true;
    }
    return false;
}
