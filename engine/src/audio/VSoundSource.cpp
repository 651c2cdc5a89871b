// The sound source base class.
#include "audio/VSoundSource.h"

#include "audio/VAudioMgr.h"
#include "foundation/VStreamMgr.h"

// Finds where a sound's data lies, describes the device buffer it needs, then locks and unlocks
// that buffer around the first fill. The format must be set before SetupDescription, since the
// stream size is computed from it. Locking and unlocking return false while there is no buffer.
VSoundSource::~VSoundSource() = default;

bool VSoundSource::Open(const char* name)
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    if (streams == nullptr || name == nullptr)
    {
        return false;
    }
    return streams->GetFileInfo(name, &entrySize, &entryOffset, &containerPath) && entrySize >= 0;
}

void VSoundSource::SetupDescription(bool isStreaming)
{
    // Set before GetBufferBytes runs below, which picks the stream or static size by this flag.
    streaming = isStreaming;
    const VAudioMgr* audio = VAudioMgr::GetExisting();
    description.format = format;
    description.globalFocus = audio == nullptr || !audio->GetMuteWhenUnfocused();
    description.bytes = GetBufferBytes();
}

bool VSoundSource::LockAll(platform::SoundRegion& out)
{
    return buffer != nullptr && buffer->Lock(0, 0, true, out);
}

void VSoundSource::Fill(platform::SoundRegion&) {}

bool VSoundSource::Unlock(const platform::SoundRegion& region)
{
    return buffer != nullptr && buffer->Unlock(region) && buffer->SetCurrentPosition(0);
}

uint32_t VSoundSource::GetBufferBytes() const
{
    return streaming ? GetStreamBufferBytes() : GetStaticBufferBytes();
}

uint32_t VSoundSource::GetStreamBufferBytes() const
{
    const VAudioMgr* audio = VAudioMgr::GetExisting();
    const double seconds = audio != nullptr ? audio->GetStreamLength() : 0.5;
    const uint32_t block = static_cast<uint32_t>(format.BlockAlign());
    const double bytes = static_cast<double>(format.BlockAlign()) * format.rate * seconds;
    // Written as a negation so that NaN is rejected too.
    if (!(bytes > 0.0) || bytes > (1u << 30) || block == 0)
    {
        return 0;
    }
    // A partial block is cut off: 4-byte blocks at 11025 Hz for 0.5 s give 22050 bytes, rounded
    // down to 22048.
    const uint32_t n = static_cast<uint32_t>(bytes);
    return n - n % block;
}

uint32_t VSoundSource::GetStaticBufferBytes() const
{
    return 0;
}
