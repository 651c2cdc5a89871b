// Synthesiser tunes: the ".vm2" reader, the note word and the frame clock.
#include "audio/VSynthTune.h"

#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{

// A bounds-checked cursor over bytes it does not own; they must outlive it. mAt never passes
// mSize, so the subtractions in Take and Left cannot wrap.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    // All or nothing: on false neither the cursor nor out has changed, so a caller's preset value
    // survives.
    bool Take(void* out, size_t n)
    {
        if (mSize - mAt < n)
        {
            return false;
        }
        std::memcpy(out, mData + mAt, n);
        mAt += n;
        return true;
    }

    // Gives 0 when fewer than four bytes are left, the same as a stored 0, so Read checks the
    // length before it relies on this.
    uint32_t TakeU32()
    {
        uint8_t b[4] = {0, 0, 0, 0};
        Take(b, 4);
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }

    size_t Left() const { return mSize - mAt; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// The answer is false in every case, so Read can log and fail in one return statement.
bool Refuse(const char* fileName, const char* why)
{
    VLog::Log((std::string("Audio: tune \"") + (fileName != nullptr ? fileName : "") + "\" refused: " + why)
                  .c_str());
    return false;
}

} // namespace

VSynthTune::VSynthTune()
{
    MakeEmpty();
}

VSynthTune::VSynthTune(const char* fileName)
{
    MakeEmpty();
    VStreamMgr* streams = VStreamMgr::GetInstance();
    char* bytes = nullptr;
    int64_t size = -1;
    if (streams == nullptr || fileName == nullptr || !streams->ReadFile(fileName, &bytes, &size, true))
    {
        Refuse(fileName, "not found");
        return;
    }
    // The result can be ignored: a refusal has been logged and has left the empty tune in place.
    Read(reinterpret_cast<const uint8_t*>(bytes), static_cast<size_t>(size), fileName);
    delete[] bytes;
}

void VSynthTune::MakeEmpty()
{
    frames.RemoveAll();
    frames.Add(VSynthFrame());
    loop = true;
    loopPoint = 0.0f;
}

// The members are set to the empty tune first and changed again only after the last check, so no
// refusal leaves a half-read tune.
bool VSynthTune::Read(const uint8_t* data, size_t size, const char* fileName)
{
    MakeEmpty();
    ByteReader in(data, size);
    if (in.Left() < 24)
    {
        return Refuse(fileName, "header cut short");
    }
    in.TakeU32();
    const int32_t major = static_cast<int32_t>(in.TakeU32());
    const int32_t minor = static_cast<int32_t>(in.TakeU32());
    in.TakeU32();
    const int32_t bytesPerFrame = static_cast<int32_t>(in.TakeU32());
    const int32_t dataBytes = static_cast<int32_t>(in.TakeU32());
    bool loops = true;
    if (major > 1 || (major == 1 && minor >= 1))
    {
        uint8_t flag = 1;
        if (!in.Take(&flag, 1))
        {
            return Refuse(fileName, "loop flag missing");
        }
        loops = flag != 0;
    }
    float point = 0.0f;
    if (!in.Take(&point, 4))
    {
        return Refuse(fileName, "loop point missing");
    }
    if (bytesPerFrame != static_cast<int32_t>(kBytesPerFrame))
    {
        return Refuse(fileName, "bytes per frame is not 16");
    }
    if (dataBytes < 0)
    {
        return Refuse(fileName, "negative data size");
    }
    // Bytes beyond the last whole frame are ignored: 40 data bytes give 2 frames.
    const uint32_t count = static_cast<uint32_t>(dataBytes) / kBytesPerFrame;
    // Compares frame counts rather than byte counts, so no multiplication can overflow, and the
    // frame loop below cannot run out of bytes.
    if (count > in.Left() / kBytesPerFrame)
    {
        return Refuse(fileName, "frames cut short");
    }
    loop = loops;
    if (count == 0)
    {
        return true;
    }
    frames.RemoveAll();
    frames.SetMinCapacity(count);
    for (uint32_t f = 0; f < count; ++f)
    {
        VSynthFrame frame;
        for (VSynthNote& note : frame.notes)
        {
            note = DecodeNote(in.TakeU32());
        }
        frames.Add(frame);
    }
    frames.SetMinCapacity(0);
    // Clamped into the frames, so the loop never lands outside them.
    if (!(point >= 0.0f))
    {
        // The negated test also brings NaN here, which a plain "less than 0" would let through.
        point = 0.0f;
    }
    if (point >= static_cast<float>(count))
    {
        // With 10 frames, a loop point of 12.5 becomes 9, the start of the last frame.
        point = static_cast<float>(count - 1);
    }
    loopPoint = point;
    return true;
}

// From the low bit up: 16 bits of pitch fraction, 8 of whole semitones, 4 of volume, 2 of mode, 2
// of kind. 0x4F450000 has kind 1, mode 0, volume 15 and pitch 69, so step44 is 440 / 44100, about
// 0.00998, and duty 0.125. step stays 0 here.
VSynthNote VSynthTune::DecodeNote(uint32_t word)
{
    static const float kDuties[4] = {0.125f, 0.25f, 0.5f, 0.75f};
    VSynthNote note;
    const double pitch =
        static_cast<double>((word >> 16) & 0xFF) + static_cast<double>(word & 0xFFFF) / 65536.0;
    note.step44 = static_cast<float>(std::pow(std::pow(2.0, 1.0 / 12.0), pitch - 69.0) * 440.0 / 44100.0);
    note.volume = static_cast<float>((word >> 24) & 0xF);
    const uint32_t mode = (word >> 28) & 3;
    const uint32_t kind = (word >> 30) & 3;
    if (kind <= 1)
    {
        note.duty = kDuties[mode];
    }
    else
    {
        note.duty = 0.5f;
        note.shortNoise = kind == 3 && mode != 0;
    }
    return note;
}

void VSynthTunePlay::AdvanceClock(float dt)
{
    if (frames.count == 0)
    {
        // Also keeps the loop below from running on an empty list.
        finished = true;
    }
    frameTime += dt;
    // A loop, since dt may span several frames; the remainder is carried over, so the clock does
    // not drift by rounding to frames.
    while (frameTime > VSynthTune::kFrameTime && !finished)
    {
        frameTime -= VSynthTune::kFrameTime;
        frameIndex += 1;
        if (frameIndex >= static_cast<int32_t>(frames.count))
        {
            if (loop)
            {
                // Entries set from outside may carry any loop point: stay in the frames.
                float whole = 0.0f;
                const float fraction = std::modf(loopPoint, &whole);
                // The range is tested before the cast, because converting a float that int32_t
                // cannot hold is undefined. NaN fails the test and gives frame 0.
                frameIndex = whole >= 0.0f && whole < static_cast<float>(frames.count)
                                 ? static_cast<int32_t>(whole)
                                 : 0;
                if (fraction > 0.0f && fraction < 1.0f)
                {
                    // A loop point of 2.25 resumes in frame 2 with 0.25 x 0.0166667 s already
                    // elapsed.
                    frameTime += fraction * VSynthTune::kFrameTime;
                }
            }
            else
            {
                // frameIndex is now past the last frame and must not be used as an index.
                finished = true;
            }
        }
    }
}
