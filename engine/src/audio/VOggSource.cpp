// Ogg Vorbis sounds: the entry-bounded stream, opening and decoding.
#include "audio/VOggSource.h"

#include "audio/VOggStreamVoice.h"
#include "foundation/VLog.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

// Lets an Ogg decoder treat one entry of a container file as a whole file, and decodes that entry
// to 16-bit samples. The callbacks turn entry positions into file positions, sharing the position
// of the one open FILE. OpenStream has to succeed before ReadOggSamples can decode; Fill decodes
// the load's samples and closes, and a streamed voice opens the stream again.
size_t ReadEntry(void* destination, size_t size, size_t count, void* user)
{
    auto* s = static_cast<VOggEntryStream*>(user);
    if (s->file == nullptr || size == 0)
    {
        return 0;
    }
    const long at = std::ftell(s->file);
    const int64_t left = at < 0 ? 0 : s->offset + s->size - at;
    if (left <= 0)
    {
        return 0;
    }
    // Whole items that fit before the entry's end: 10 bytes left with items of 4 gives 2.
    const size_t n = std::min<size_t>(count, static_cast<size_t>(left) / size);
    return std::fread(destination, size, n, s->file);
}

int SeekEntry(void* user, int64_t offset, int whence)
{
    auto* s = static_cast<VOggEntryStream*>(user);
    if (s->file == nullptr)
    {
        return -1;
    }
    int64_t target = 0;
    switch (whence)
    {
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = std::ftell(s->file) - s->offset + offset;
            break;
        case SEEK_END:
            target = s->size + offset;
            break;
        default:
            return -1;
    }
    // A target equal to size is allowed: that is the end, where reads give nothing.
    if (target < 0 || target > s->size)
    {
        return -1;
    }
    return std::fseek(s->file, static_cast<long>(s->offset + target), SEEK_SET) == 0 ? 0 : -1;
}

long TellEntry(void* user)
{
    auto* s = static_cast<VOggEntryStream*>(user);
    if (s->file == nullptr)
    {
        return -1;
    }
    const long at = std::ftell(s->file);
    return at < 0 ? -1 : static_cast<long>(at - s->offset);
}

} // namespace

// The callbacks carry this stream's address, so it must not move or go away while the decoder uses
// them.
platform::OggCallbacks VOggEntryStream::MakeCallbacks()
{
    platform::OggCallbacks callbacks;
    callbacks.user = this;
    callbacks.read = &ReadEntry;
    callbacks.seek = &SeekEntry;
    callbacks.tell = &TellEntry;
    return callbacks;
}

VOggSource::~VOggSource()
{
    CloseStream();
}

bool VOggSource::Open(const char* name)
{
    if (!VSoundSource::Open(name) || !OpenStream())
    {
        return false;
    }
    const int channels = decoder.GetChannels();
    const long rate = decoder.GetRate();
    format = {channels, static_cast<int>(std::clamp<long>(rate, 0, 1 << 30)), 16};
    return format.IsValid();
}

bool VOggSource::OpenStream()
{
    CloseStream();
    stream.file = std::fopen(containerPath.c_str(), "rb");
    stream.offset = entryOffset;
    stream.size = entrySize;
    // The file has to stand at the entry's first byte before the decoder opens, because ReadEntry
    // reads from wherever the file is.
    if (stream.file == nullptr || std::fseek(stream.file, static_cast<long>(entryOffset), SEEK_SET) != 0 ||
        !decoder.Open(stream.MakeCallbacks()))
    {
        CloseStream();
        return false;
    }
    if (VLog::ShouldLog())
    {
        std::string text;
        for (const std::string& comment : decoder.GetComments())
        {
            text += comment + "\n";
        }
        text += "\nBitstream is " + std::to_string(decoder.GetChannels()) + " channel, " +
                std::to_string(decoder.GetRate()) + "Hz\n";
        text += "\nDecoded length: " + std::to_string(decoder.GetPcmTotal()) + " samples\n";
        text += "Encoded by: " + decoder.GetVendor() + "\n\n";
        VLog::Log(text.c_str());
    }
    return true;
}

void VOggSource::CloseStream()
{
    // The decoder goes first, while the file behind its callbacks is still open; the null pointer
    // then keeps a second call from closing the file again.
    decoder.Clear();
    if (stream.file != nullptr)
    {
        std::fclose(stream.file);
        stream.file = nullptr;
    }
}

void VOggSource::Fill(platform::SoundRegion& region)
{
    ReadOggSamples(static_cast<uint8_t*>(region.part1), region.bytes1, true);
    // The streamed voice opens its own.
    CloseStream();
}

VSound* VOggSource::CreateSound()
{
    return new VOggStreamVoice(this);
}

// Take 100000 bytes asked of a stream with 60000 left: with stopAtEnd the last 40000 are zeros and
// the answer is true, without it they come from the start. If count runs out exactly at the end,
// the answer is false and the next call meets the end.
bool VOggSource::ReadOggSamples(uint8_t* destination, uint32_t count, bool stopAtEnd)
{
    bool ended = false;
    bool sinceRewind = false; // nothing decoded since the last rewind
    while (count > 0 && !ended)
    {
        const int ask = static_cast<int>(std::min<uint32_t>(count, 1 << 16));
        const long got = decoder.Read(destination, ask);
        if (got > 0)
        {
            const uint32_t n = static_cast<uint32_t>(std::min<long>(got, static_cast<long>(count)));
            destination += n;
            count -= n;
            sinceRewind = false;
        }
        else if (got == platform::OggDecoder::kHole)
        {
            continue;
        }
        else if (got == platform::OggDecoder::kEnd)
        {
            // A stream that gives nothing from its very start would loop for ever.
            const bool rewound = decoder.RawSeek(0);
            // The rewind is done even with stopAtEnd, so a later read begins at the sound's start.
            ended = stopAtEnd || sinceRewind || !rewound;
            sinceRewind = true;
        }
        else
        {
            ended = true;
        }
    }
    if (ended && count > 0)
    {
        std::memset(destination, 0, count);
        return true;
    }
    return false;
}
