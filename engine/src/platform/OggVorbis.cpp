// Ogg Vorbis decoding through vorbisfile.
#include "platform/OggVorbis.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

namespace platform
{

// Decodes Ogg Vorbis by letting vorbisfile pull bytes through the caller's callbacks. Open stores
// the callbacks beside the decoder state and hands vorbisfile a pointer to both, which the thunks
// turn back into calls with the caller's user pointer. That pointer must therefore stay usable
// until the stream is closed, since later reads and seeks go through it too. Queries, reads and
// seeks first check that a stream is open and otherwise give a fallback value.
struct OggDecoder::Impl
{
    OggVorbis_File file;
    OggCallbacks callbacks;
};

namespace
{
size_t ReadThunk(void* ptr, size_t size, size_t count, void* source)
{
    auto* impl = static_cast<OggDecoder::Impl*>(source);
    return impl->callbacks.read != nullptr ? impl->callbacks.read(ptr, size, count, impl->callbacks.user) : 0;
}

int SeekThunk(void* source, ogg_int64_t offset, int whence)
{
    auto* impl = static_cast<OggDecoder::Impl*>(source);
    return impl->callbacks.seek != nullptr ? impl->callbacks.seek(impl->callbacks.user, offset, whence) : -1;
}

long TellThunk(void* source)
{
    auto* impl = static_cast<OggDecoder::Impl*>(source);
    return impl->callbacks.tell != nullptr ? impl->callbacks.tell(impl->callbacks.user) : -1;
}
} // namespace

OggDecoder::OggDecoder() : mImpl(new Impl)
{
    std::memset(&mImpl->file, 0, sizeof(mImpl->file));
}

OggDecoder::~OggDecoder()
{
    Clear();
    delete mImpl;
}

bool OggDecoder::Open(const OggCallbacks& callbacks)
{
    Clear();
    // Must come before the open call, which already reads the stream's headers through the thunks.
    mImpl->callbacks = callbacks;
    ov_callbacks thunks{};
    thunks.read_func = &ReadThunk;
    // A null seek function tells vorbisfile the stream cannot seek; GetPcmTotal then gives -1 and
    // both seeks return false.
    thunks.seek_func = callbacks.seek != nullptr ? &SeekThunk : nullptr;
    // With no close function, ov_clear leaves the source alone, and the caller still has to close
    // it.
    thunks.close_func = nullptr;
    thunks.tell_func = &TellThunk;
    if (ov_open_callbacks(mImpl, &mImpl->file, nullptr, 0, thunks) != 0)
    {
        // A failed open leaves nothing to clear.
        std::memset(&mImpl->file, 0, sizeof(mImpl->file));
        return false;
    }
    // Set only after success, so Clear never passes a failed open to ov_clear.
    mOpen = true;
    return true;
}

void OggDecoder::Clear()
{
    if (mOpen)
    {
        ov_clear(&mImpl->file);
        mOpen = false;
    }
}

int OggDecoder::GetChannels() const
{
    // Link -1 means the logical stream being decoded now, so in a chained file the answer can
    // change as reading moves on.
    const vorbis_info* info = mOpen ? ov_info(&mImpl->file, -1) : nullptr;
    return info != nullptr ? info->channels : 0;
}

long OggDecoder::GetRate() const
{
    const vorbis_info* info = mOpen ? ov_info(&mImpl->file, -1) : nullptr;
    return info != nullptr ? info->rate : 0;
}

int64_t OggDecoder::GetPcmTotal() const
{
    if (!mOpen)
    {
        return -1;
    }
    const ogg_int64_t total = ov_pcm_total(&mImpl->file, -1);
    return total < 0 ? -1 : total;
}

std::vector<std::string> OggDecoder::GetComments() const
{
    std::vector<std::string> out;
    const vorbis_comment* comment = mOpen ? ov_comment(&mImpl->file, -1) : nullptr;
    if (comment != nullptr)
    {
        for (int i = 0; i < comment->comments; ++i)
        {
            // Built from the stored length, so a comment holding zero bytes is kept whole.
            out.emplace_back(comment->user_comments[i], static_cast<size_t>(comment->comment_lengths[i]));
        }
    }
    return out;
}

std::string OggDecoder::GetVendor() const
{
    const vorbis_comment* comment = mOpen ? ov_comment(&mImpl->file, -1) : nullptr;
    return comment != nullptr && comment->vendor != nullptr ? comment->vendor : "";
}

long OggDecoder::Read(void* destination, int bytes)
{
    if (!mOpen)
    {
        return kError;
    }
    int section = 0;
    // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples. One call may deliver
    // fewer bytes than requested, so callers repeat it until it returns kEnd.
    const long got = ov_read(&mImpl->file, static_cast<char*>(destination), bytes, 0, 2, 1, &section);
    if (got >= 0)
    {
        return got;
    }
    return got == OV_HOLE ? kHole : kError;
}

bool OggDecoder::RawSeek(int64_t position)
{
    return mOpen && ov_raw_seek(&mImpl->file, position) == 0;
}

bool OggDecoder::PcmSeek(int64_t frame)
{
    // A frame is one sample for every channel: at 44100 Hz, frame 88200 lies two seconds in,
    // whether mono or stereo.
    return mOpen && ov_pcm_seek(&mImpl->file, frame) == 0;
}

} // namespace platform
