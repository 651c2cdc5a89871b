// The null backend's graphics system and device, for tests.
#include "platform/null/NullGraphicsDevice.h"

#include "platform/EffectRuntime.h"
#include "platform/GraphicsBackends.h"
#include "platform/null/NullWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform
{

namespace
{

// Zero-pads to eight digits so a colour has the same width in every log line: 0xff becomes
// "000000ff". Eight digits and the terminator fit well inside the buffer.
std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", v);
    return text;
}

// The text of %p is up to the C library, null included, so a null pointer gets the fixed word
// "null" that a test can compare against.
std::string Ptr(const void* p)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%p", p);
    return p != nullptr ? text : "null";
}

using Link = std::shared_ptr<NullGraphicsDevice*>;

// A link is a shared cell holding the device pointer. The device empties the cell when it is
// destroyed, so a resource that outlives it can still make calls here; they are just no longer
// recorded. The cell itself must exist, since it is read without a check.
void Note(const Link& link, const std::string& call)
{
    if (*link != nullptr)
    {
        (*link)->Record(call);
    }
}

// Counts its owner in the device's live total for as long as the owner exists. Each resource
// builds its own from the link, and that link also serves the resource for its log entries.
class LiveCount
{
public:
    explicit LiveCount(Link link) : mLink(std::move(link))
    {
        if (*mLink != nullptr)
        {
            (*mLink)->AddLive(1);
        }
    }
    ~LiveCount()
    {
        // The cell is read again rather than remembered from the constructor, because the device
        // may have been destroyed in between. Then there is no total left to correct.
        if (*mLink != nullptr)
        {
            (*mLink)->AddLive(-1);
        }
    }
    const Link& GetLink() const { return mLink; }

private:
    Link mLink;
};

// Pixel memory that starts as zeros without being written: calloc hands big
// blocks out as untouched zero pages, so targets nobody draws to cost no time
// (start-up makes many screen-sized ones).
template <typename T>
struct ZeroedAllocator
{
    using value_type = T;
    ZeroedAllocator() = default;
    // Containers convert an allocator to other element types. There is no state to carry over, so
    // the body is empty.
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&)
    {
    }
    T* allocate(size_t n)
    {
        void* p = std::calloc(n, sizeof(T));
        if (p == nullptr)
        {
            // calloc reports failure by returning null, but a standard container expects an
            // exception from its allocator.
            throw std::bad_alloc();
        }
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { std::free(p); }
    // Value-initialised elements are the zeros calloc gave.
    template <typename U>
    void construct(U*)
    {
    }
    // Taken when a value is passed. With no arguments the overload above is the better match, so a
    // plain resize leaves the calloc memory untouched. That holds only for elements in newly
    // allocated memory, which is how this file uses it: each pixel store is sized once.
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    // Any instance may free what another one allocated, which lets a vector hand over its buffer
    // on a move instead of copying the elements.
    bool operator==(const ZeroedAllocator&) const { return true; }
    bool operator!=(const ZeroedAllocator&) const { return false; }
};
using PixelBytes = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;

// Memory of one image in its format.
class NullSurface : public GraphicsSurface
{
public:
    // Only points at the pixel store, which belongs to the owning texture or to the derived
    // surface. That vector object must stay at its address and live as long as this surface.
    NullSurface(int width, int height, PixelFormat format, PixelBytes* bits)
        : mWidth(width), mHeight(height), mFormat(format), mBits(bits)
    {
    }
    int GetWidth() const override { return mWidth; }
    int GetHeight() const override { return mHeight; }
    PixelFormat GetFormat() const override { return mFormat; }
    bool HasColour() const { return mBits != nullptr; }
    // The pixels, with a pending whole-surface clear written out first.
    PixelBytes* Bits()
    {
        // Reading through here is what makes a deferred clear visible, so code must not go to the
        // store directly while a fill may be pending. The loop writes whole pixels only: 32 bytes
        // with a 4-byte unit take 8 copies.
        if (mFillPending && mBits != nullptr)
        {
            mFillPending = false;
            for (size_t at = 0; at + mFillUnit <= mBits->size(); at += mFillUnit)
            {
                std::memcpy(mBits->data() + at, mFill, mFillUnit);
            }
        }
        return mBits;
    }
    // A clear of the whole surface is kept as its pixel until the surface is
    // read: start-up clears many large targets that nobody reads.
    void FillWhole(const uint8_t* pixel, size_t unit)
    {
        // A newer clear simply replaces one still pending, so several whole clears in a row cost a
        // single write at most. The unit must be above zero, or the loop in Bits would not
        // advance.
        mFillPending = true;
        mFillUnit = std::min(unit, sizeof(mFill));
        std::memcpy(mFill, pixel, mFillUnit);
    }

private:
    int mWidth;
    int mHeight;
    PixelFormat mFormat;
    PixelBytes* mBits; // null for depth surfaces
    bool mFillPending = false;
    uint8_t mFill[16] = {};
    size_t mFillUnit = 1;
};

// A surface with its own memory, used for back buffers and depth surfaces. Without colour the base
// gets a null store, so a depth surface has a size and a format but no pixels, and ReadPixels
// fails on it.
class NullOwnedSurface : public NullSurface
{
public:
    // The base is built before mStore exists, which works because it only keeps the address. The
    // store is sized afterwards in the body, and resizing changes the vector's contents but not
    // the address of the vector object.
    NullOwnedSurface(Link link, int width, int height, PixelFormat format, bool colour)
        : NullSurface(width, height, format, colour ? &mStore : nullptr), mLive(std::move(link))
    {
        if (colour)
        {
            mStore.resize(static_cast<size_t>(FormatRowPitch(format, width)) * height);
        }
    }

private:
    PixelBytes mStore;
    LiveCount mLive;
};

// Keeps one pixel store and one lock flag per face and level. With render-target usage it also
// offers a surface over the first store, and such a texture can be cleared and read back but not
// locked.
class NullTexture : public GraphicsTexture
{
public:
    NullTexture(Link link, int width, int height, int levels, uint32_t usage, PixelFormat format, bool cube)
        : mLive(std::move(link)), mWidth(width), mHeight(height),
          mLevels(TextureLevelCount(width, height, levels, usage)), mUsage(usage), mFormat(format),
          mCube(cube)
    {
        int faces = cube ? 6 : 1;
        // Stores lie face by face, each with all its levels: with 3 levels, face 2 level 1 is slot
        // 2 * 3 + 1 = 7. TextureLevelSlot, used by Lock and Unlock, has to number them the same
        // way.
        mBits.resize(static_cast<size_t>(faces) * mLevels);
        mLocked.assign(mBits.size(), false);
        for (int f = 0; f < faces; ++f)
        {
            for (int l = 0; l < mLevels; ++l)
            {
                // Each level halves the size but never drops below one pixel: an 8x2 texture has
                // levels of 8x2, 4x1, 2x1 and 1x1.
                int w = std::max(1, width >> l);
                int h = std::max(1, height >> l);
                // The row count comes from the format and not straight from the height, because in
                // a block-compressed format one row of memory covers several rows of pixels.
                mBits[f * mLevels + l].resize(static_cast<size_t>(FormatRowPitch(format, w)) *
                                              FormatRowCount(format, h));
            }
        }
        if ((usage & kUsageRenderTarget) != 0)
        {
            // The surface shares the memory of level 0, so a clear through it changes the texture
            // itself. The address stays good because mBits is not resized after this point.
            mSurface = std::make_unique<NullSurface>(width, height, format, &mBits[0]);
        }
    }

    int GetWidth() const override { return mWidth; }
    int GetHeight() const override { return mHeight; }
    int GetLevelCount() const override { return mLevels; }
    PixelFormat GetFormat() const override { return mFormat; }
    bool IsCube() const override { return mCube; }
    uint32_t GetUsage() const override { return mUsage; }

    // The call is logged before it is checked, so refused locks show up in the log too. On failure
    // the output rectangle is left as it was.
    bool Lock(int level, LockedRect& out, CubeFace face) override
    {
        int index = Index(level, face);
        Note(mLive.GetLink(),
             "LockTexture " + std::to_string(level) + " " + std::to_string(static_cast<int>(face)));
        // Refuses a level or face out of range, a second lock of the same slot, and any render
        // target. The last rule also keeps callers from getting raw bytes while a clear of the
        // surface is still pending.
        if (index < 0 || mLocked[index] || mSurface != nullptr)
        {
            return false;
        }
        mLocked[index] = true;
        out.bits = mBits[index].data();
        // Must use the same level width as the constructor did, or rows would be found at the
        // wrong offsets.
        out.pitch = FormatRowPitch(mFormat, std::max(1, mWidth >> level));
        return true;
    }

    void Unlock(int level, CubeFace face) override
    {
        int index = Index(level, face);
        Note(mLive.GetLink(),
             "UnlockTexture " + std::to_string(level) + " " + std::to_string(static_cast<int>(face)));
        // Unlocking a slot that is not locked does no harm, and one out of range is only logged.
        if (index >= 0)
        {
            mLocked[index] = false;
        }
    }

    // Null for a texture without render-target usage and for every level but 0. The texture keeps
    // ownership, so the pointer ends with it.
    GraphicsSurface* GetSurface(int level) override { return level == 0 ? mSurface.get() : nullptr; }

private:
    int Index(int level, CubeFace face) const { return TextureLevelSlot(level, face, mLevels, mCube); }

    LiveCount mLive;
    int mWidth;
    int mHeight;
    int mLevels;
    uint32_t mUsage;
    PixelFormat mFormat;
    bool mCube;
    std::vector<PixelBytes> mBits;
    std::vector<bool> mLocked;
    std::unique_ptr<NullSurface> mSurface;
};

// Plain memory with at most one lock at a time, whatever range is asked for. The vector is never
// resized after construction, so the locked pointer stays valid until the buffer is destroyed.
class NullVertexBuffer : public VertexBuffer
{
public:
    NullVertexBuffer(Link link, int bytes, bool dynamic)
        : mLive(std::move(link)), mBits(static_cast<size_t>(bytes), 0), mDynamic(dynamic)
    {
    }
    int GetLength() const override { return static_cast<int>(mBits.size()); }
    bool IsDynamic() const override { return mDynamic; }
    bool Lock(int offset, int size, uint8_t*& out, bool discard) override
    {
        // Logged before ResolveLockRange runs, so the log shows the offset and size as the caller
        // gave them. Discard appears only here: the old contents stay in place.
        Note(mLive.GetLink(), "LockVertexBuffer " + std::to_string(offset) + " " + std::to_string(size) +
                                  (discard ? " discard" : ""));
        if (mLocked || !ResolveLockRange(GetLength(), offset, size))
        {
            return false;
        }
        mLocked = true;
        out = mBits.data() + offset;
        return true;
    }
    void Unlock() override { mLocked = false; }

private:
    LiveCount mLive;
    std::vector<uint8_t> mBits;
    bool mDynamic;
    bool mLocked = false;
};

// Works in 16-bit indices, not bytes: a lock at first = 6 starts 12 bytes into the memory. Unlike
// vertex buffer locks, these leave no entry in the call log.
class NullIndexBuffer : public IndexBuffer
{
public:
    NullIndexBuffer(Link link, int count) : mLive(std::move(link)), mIndices(static_cast<size_t>(count), 0) {}
    int GetCount() const override { return static_cast<int>(mIndices.size()); }
    bool Lock(int first, int count, uint16_t*& out) override
    {
        if (mLocked || !ResolveLockRange(GetCount(), first, count))
        {
            return false;
        }
        mLocked = true;
        out = mIndices.data() + first;
        return true;
    }
    void Unlock() override { mLocked = false; }

private:
    LiveCount mLive;
    std::vector<uint16_t> mIndices;
    bool mLocked = false;
};

// Owns its copy of the elements, so the array passed to CreateVertexDeclaration may go away after
// the call.
class NullDeclaration : public VertexDeclaration
{
public:
    NullDeclaration(Link link, std::vector<VertexElement> elements)
        : mLive(std::move(link)), mElements(std::move(elements))
    {
    }
    const std::vector<VertexElement>& GetElements() const override { return mElements; }

private:
    LiveCount mLive;
    std::vector<VertexElement> mElements;
};

// Compiles and runs nothing. It hands out uniform locations and records what is set, so a test can
// see which uniform got which leading value.
class NullProgram : public GpuProgram
{
public:
    explicit NullProgram(Link link) : mLive(std::move(link)) {}
    int FindUniform(const std::string& name) override
    {
        // Every name is found, and each call gives a new location, counting from 0. Asking twice
        // for one name gives two locations that both log under that name.
        mNames.push_back(name);
        return static_cast<int>(mNames.size() - 1);
    }
    void SetFloats(int location, int components, int count, const float* values) override
    {
        // Only the first value is recorded, whatever the components and count say, so values must
        // point to at least one. The two setters below do the same.
        Note(mLive.GetLink(), "Uniform " + Name(location) + " " + std::to_string(values[0]));
    }
    void SetInts(int location, int components, int count, const int* values) override
    {
        Note(mLive.GetLink(), "Uniform " + Name(location) + " " + std::to_string(values[0]));
    }
    void SetMatrices(int location, int rows, int columns, int count, const float* values) override
    {
        Note(mLive.GetLink(), "Uniform " + Name(location) + " " + std::to_string(values[0]));
    }

private:
    std::string Name(int location) const
    {
        // A location that was never handed out, such as -1, is logged as "?" instead of reading
        // outside the list.
        return location >= 0 && location < static_cast<int>(mNames.size()) ? mNames[location] : "?";
    }
    LiveCount mLive;
    std::vector<std::string> mNames;
};

// Turns the colour into one pixel of the surface's format and writes it over the part of the
// viewport that lies on the surface. A clear that covers everything is only noted through
// FillWhole.
void FillArgb(NullSurface& s, const Viewport& vp, uint32_t argb)
{
    // Depth surfaces have no pixel memory, and a compressed format has no single pixels to write.
    if (!s.HasColour() || IsCompressedFormat(s.GetFormat()))
    {
        return;
    }
    uint8_t pixel[16] = {};
    int unit = FormatUnitBytes(s.GetFormat());
    // Channels are scaled to 0..1 for the float format: 0x80ff0000 gives r = 1, g = b = 0 and a =
    // 128 / 255, about 0.5. Alpha needs no mask, as the shift of an unsigned value leaves only its
    // top byte.
    float r = ((argb >> 16) & 255) / 255.0f;
    float g = ((argb >> 8) & 255) / 255.0f;
    float b = (argb & 255) / 255.0f;
    float a = (argb >> 24) / 255.0f;
    switch (s.GetFormat())
    {
        case PixelFormat::X8R8G8B8:
        case PixelFormat::A8R8G8B8:
            std::memcpy(pixel, &argb, 4); // little-endian: B, G, R, A
            if (s.GetFormat() == PixelFormat::X8R8G8B8)
            {
                // This format has no alpha, so its fourth byte is always stored as full, whatever
                // the clear colour says: 0x00112233 is kept as 33 22 11 ff.
                pixel[3] = 255;
            }
            break;
        case PixelFormat::A32B32G32R32F:
        {
            const float f[4] = {r, g, b, a};
            std::memcpy(pixel, f, 16);
            break;
        }
        default:
            return; // half floats stay as they are
    }
    // Both edges are clipped, not the width: x = -10 with width 50 on a 32-pixel surface gives 0
    // to 32. A viewport wholly outside ends up with equal edges and is dropped by the test below.
    int x0 = std::clamp(vp.x, 0, s.GetWidth());
    int y0 = std::clamp(vp.y, 0, s.GetHeight());
    int x1 = std::clamp(vp.x + vp.width, 0, s.GetWidth());
    int y1 = std::clamp(vp.y + vp.height, 0, s.GetHeight());
    if (x1 <= x0 || y1 <= y0)
    {
        return;
    }
    // Nothing of the old contents survives a full clear, so it can be deferred, and an earlier
    // pending one may be replaced without being written.
    if (x0 == 0 && y0 == 0 && x1 == s.GetWidth() && y1 == s.GetHeight())
    {
        s.FillWhole(pixel, static_cast<size_t>(unit));
        return;
    }
    // Going through Bits writes out a pending whole clear first. Otherwise that clear would be
    // applied later and wipe out the rectangle drawn here.
    PixelBytes* bits = s.Bits();
    // The first row pixel by pixel, the others copied from it.
    const size_t pitch = static_cast<size_t>(s.GetWidth()) * unit;
    // Rows are taken to follow each other without padding. With 64 pixels of 4 bytes the pitch is
    // 256, so the rectangle at x0 = 8, y0 = 2 starts at 2 * 256 + 32 = 544.
    uint8_t* first = bits->data() + static_cast<size_t>(y0) * pitch + static_cast<size_t>(x0) * unit;
    for (int x = x0; x < x1; ++x)
    {
        std::memcpy(first + static_cast<size_t>(x - x0) * unit, pixel, unit);
    }
    const size_t span = static_cast<size_t>(x1 - x0) * unit;
    for (int y = y0 + 1; y < y1; ++y)
    {
        std::memcpy(first + static_cast<size_t>(y - y0) * pitch, first, span);
    }
}

} // namespace

// --- system ---

NullGraphicsSystem::NullGraphicsSystem()
{
    // Takes the modes of the first display only. The loop with its break also covers an empty
    // display list, which leaves the system with no modes.
    for (const auto& d : GetNullDisplays())
    {
        for (const auto& m : d.modes)
        {
            mModes.push_back(m);
        }
        break;
    }
}

// A test can make this fail through mFailCaps. The call is logged either way, and out is left
// alone on failure.
bool NullGraphicsSystem::GetCaps(GraphicsCaps& out)
{
    mCalls.push_back("GetCaps");
    if (mFailCaps)
    {
        return false;
    }
    out = mCaps;
    return true;
}

std::vector<DisplayMode> NullGraphicsSystem::GetDisplayModes(PixelFormat format)
{
    mCalls.push_back(std::string("GetDisplayModes ") + FormatName(format));
    // Only the two 32-bit formats have display modes here. Any other format gets an empty list,
    // not an error.
    if (format != PixelFormat::X8R8G8B8 && format != PixelFormat::A8R8G8B8)
    {
        return {};
    }
    return mModes;
}

bool NullGraphicsSystem::Check(DeviceCheck check, PixelFormat first, PixelFormat second, bool windowed)
{
    mCalls.push_back(std::string("Check ") + DeviceCheckName(check) + " " + FormatName(first) + " " +
                     FormatName(second) + (windowed ? " windowed" : ""));
    // The answer depends on the kind of check alone. The formats and the windowed flag go into the
    // log but do not change the result.
    return mFailedChecks.count(check) == 0;
}

// The window is not used. A null result comes with a text in error, and a forced failure is tested
// first, so it wins over the vertex processing check.
std::unique_ptr<GraphicsDevice> NullGraphicsSystem::CreateDevice(Window& window, VertexProcessing processing,
                                                                 const PresentParams& params,
                                                                 std::string& error)
{
    mCalls.push_back("CreateDevice " + std::to_string(params.backBufferWidth) + "x" +
                     std::to_string(params.backBufferHeight));
    if (mFailCreate)
    {
        error = "the null system was told to fail";
        return nullptr;
    }
    // Only the Hardware mode is held against the caps; other modes pass without a check.
    if (processing == VertexProcessing::Hardware && !mCaps.hardwareVertexProcessing)
    {
        error = "no hardware vertex processing";
        return nullptr;
    }
    return std::make_unique<NullGraphicsDevice>(mCaps, params, processing);
}

// --- device ---

NullGraphicsDevice::NullGraphicsDevice(const GraphicsCaps& caps, const PresentParams& params,
                                       VertexProcessing processing)
    : mCaps(caps), mParams(params), mProcessing(processing),
      mLink(std::make_shared<NullGraphicsDevice*>(this))
{
    // The back buffer gets a cell of its own that holds null instead of mLink. It is therefore
    // left out of the live count, which covers just the resources that callers created.
    mBackBuffer = std::make_unique<NullOwnedSurface>(std::make_shared<NullGraphicsDevice*>(nullptr),
                                                     params.backBufferWidth, params.backBufferHeight,
                                                     PixelFormat::X8R8G8B8, true);
    mTargets[0] = mBackBuffer.get();
    mViewport = {0, 0, params.backBufferWidth, params.backBufferHeight, 0.0f, 1.0f};
    // Every state starts at its default, so reading one before it was ever set gives a defined
    // value.
    for (int s = 0; s < static_cast<int>(RenderState::Count); ++s)
    {
        mStates[s] = DefaultRenderState(static_cast<RenderState>(s));
    }
    for (auto& sampler : mSamplers)
    {
        for (int s = 0; s < static_cast<int>(SamplerState::Count); ++s)
        {
            sampler[s] = DefaultSamplerState(static_cast<SamplerState>(s));
        }
    }
}

// Emptying the shared cell tells resources that are still alive that the device is gone. They hold
// the cell through their own shared pointers, so it stays readable after this.
NullGraphicsDevice::~NullGraphicsDevice()
{
    *mLink = nullptr;
}

DeviceStatus NullGraphicsDevice::TestCooperativeLevel()
{
    Record(std::string("TestCooperativeLevel ") + DeviceStatusName(mStatus));
    return mStatus;
}

// Works from Ok or NotReset. A refused reset changes nothing but the failure counter, while a
// successful one drops the target, depth and texture bindings. Render states, sampler states and
// the program are kept.
bool NullGraphicsDevice::Reset(const PresentParams& params)
{
    Record("Reset " + std::to_string(params.backBufferWidth) + "x" +
                     std::to_string(params.backBufferHeight) + (params.vsync ? " vsync" : ""));
    if (mStatus == DeviceStatus::Lost || mStatus == DeviceStatus::InternalError || mFailResets > 0)
    {
        // Every refused attempt uses up one planned failure, even one refused because the device
        // is lost. With mFailResets = 2 on a resettable device, two calls fail and the third
        // succeeds.
        if (mFailResets > 0)
        {
            --mFailResets;
        }
        return false;
    }
    mParams = params;
    // This destroys the old back buffer, so pointers from an earlier GetBackBuffer end here.
    // Target 0 must be pointed at the new one right after, whatever was bound before.
    mBackBuffer = std::make_unique<NullOwnedSurface>(std::make_shared<NullGraphicsDevice*>(nullptr),
                                                     params.backBufferWidth, params.backBufferHeight,
                                                     PixelFormat::X8R8G8B8, true);
    mTargets[0] = mBackBuffer.get();
    // The bindings do not own their objects. Clearing them lets the caller free its old resources
    // without leaving pointers behind in the device.
    for (int i = 1; i < 4; ++i)
    {
        mTargets[i] = nullptr;
    }
    mDepth = nullptr;
    std::fill(std::begin(mTextures), std::end(mTextures), nullptr);
    mViewport = {0, 0, params.backBufferWidth, params.backBufferHeight, 0.0f, 1.0f};
    mStatus = DeviceStatus::Ok;
    return true;
}

void NullGraphicsDevice::BeginScene()
{
    Record("BeginScene");
    mInScene = true;
}

void NullGraphicsDevice::EndScene()
{
    Record("EndScene");
    mInScene = false;
}

DeviceStatus NullGraphicsDevice::Present()
{
    Record("Present");
    // Every state other than Ok is reported as Lost, including NotReset and InternalError.
    // TestCooperativeLevel tells them apart.
    return mStatus == DeviceStatus::Ok ? DeviceStatus::Ok : DeviceStatus::Lost;
}

DeviceStatus NullGraphicsDevice::WaitForGpu()
{
    Record("WaitForGpu");
    return mStatus == DeviceStatus::Ok ? DeviceStatus::Ok : DeviceStatus::Lost;
}

std::unique_ptr<GraphicsTexture> NullGraphicsDevice::CreateTexture(int width, int height, int levels,
                                                                   uint32_t usage, PixelFormat format,
                                                                   Pool pool)
{
    Record("CreateTexture " + std::to_string(width) + "x" + std::to_string(height) + " " +
                     std::to_string(levels) + " " + std::to_string(usage) + " " + FormatName(format) +
                     (pool == Pool::Default ? " default" : " managed"));
    // Refuses empty sizes, sizes above the caps, unknown and depth formats, and compressed render
    // targets, which could not be cleared pixel by pixel. The pool appears in the log but has no
    // effect.
    if (width <= 0 || height <= 0 || width > mCaps.maxTextureSize || height > mCaps.maxTextureSize ||
        format == PixelFormat::Unknown || format == PixelFormat::D24S8 ||
        ((usage & kUsageRenderTarget) != 0 && IsCompressedFormat(format)))
    {
        return nullptr;
    }
    return std::make_unique<NullTexture>(mLink, width, height, levels, usage, format, false);
}

std::unique_ptr<GraphicsTexture> NullGraphicsDevice::CreateCubeTexture(int edge, int levels, uint32_t usage,
                                                                       PixelFormat format, Pool pool)
{
    Record("CreateCubeTexture " + std::to_string(edge) + " " + std::to_string(levels) + " " +
                     FormatName(format));
    // Cube textures cannot be render targets here: a texture has just one surface, over its first
    // slot. Neither usage nor pool is in this log entry.
    if (edge <= 0 || edge > mCaps.maxTextureSize || format == PixelFormat::Unknown ||
        format == PixelFormat::D24S8 || (usage & kUsageRenderTarget) != 0)
    {
        return nullptr;
    }
    return std::make_unique<NullTexture>(mLink, edge, edge, levels, usage, format, true);
}

std::unique_ptr<GraphicsSurface> NullGraphicsDevice::CreateDepthStencilSurface(int width, int height,
                                                                               PixelFormat format)
{
    Record("CreateDepthStencilSurface " + std::to_string(width) + "x" + std::to_string(height) +
                     " " + FormatName(format));
    if (width <= 0 || height <= 0 || format != PixelFormat::D24S8)
    {
        return nullptr;
    }
    // Created without colour, so no pixel memory is allocated however large the size. It does
    // count as a live resource, unlike the back buffer.
    return std::make_unique<NullOwnedSurface>(mLink, width, height, format, false);
}

std::unique_ptr<VertexBuffer> NullGraphicsDevice::CreateVertexBuffer(int bytes, bool dynamic)
{
    Record("CreateVertexBuffer " + std::to_string(bytes) + (dynamic ? " dynamic" : " static"));
    if (bytes <= 0)
    {
        return nullptr;
    }
    return std::make_unique<NullVertexBuffer>(mLink, bytes, dynamic);
}

std::unique_ptr<IndexBuffer> NullGraphicsDevice::CreateIndexBuffer(int count)
{
    Record("CreateIndexBuffer " + std::to_string(count));
    if (count <= 0)
    {
        return nullptr;
    }
    return std::make_unique<NullIndexBuffer>(mLink, count);
}

std::unique_ptr<VertexDeclaration> NullGraphicsDevice::CreateVertexDeclaration(const VertexElement* elements,
                                                                               int count)
{
    Record("CreateVertexDeclaration " + std::to_string(count));
    // Checked before the pointer and count are turned into a range for the copy.
    if (!IsValidVertexDeclaration(elements, count))
    {
        return nullptr;
    }
    return std::make_unique<NullDeclaration>(mLink, std::vector<VertexElement>(elements, elements + count));
}

std::unique_ptr<Effect> NullGraphicsDevice::CreateEffect(const char* text, size_t length, std::string& errors)
{
    Record("CreateEffect");
    return BuildEffect(*this, text, length, errors);
}

GraphicsSurface* NullGraphicsDevice::GetBackBuffer()
{
    return mBackBuffer.get();
}

// The device keeps the plain pointer, so the surface must live until it is replaced or a reset
// drops it. Refused calls are logged as well.
void NullGraphicsDevice::SetRenderTarget(int index, GraphicsSurface* surface)
{
    Record("SetRenderTarget " + std::to_string(index) + " " + Ptr(surface));
    // Target 0 must always have a surface, so null is refused there; slots 1 to 3 may be emptied
    // with null.
    if (index < 0 || index >= 4 || (index == 0 && surface == nullptr))
    {
        return;
    }
    mTargets[index] = surface;
    if (index == 0)
    {
        // Binding target 0 resets the viewport to the whole surface. A smaller viewport must
        // therefore be set after the target, or it is lost.
        mViewport = {0, 0, surface->GetWidth(), surface->GetHeight(), 0.0f, 1.0f};
    }
}

GraphicsSurface* NullGraphicsDevice::GetRenderTarget(int index) const
{
    return index >= 0 && index < 4 ? mTargets[index] : nullptr;
}

void NullGraphicsDevice::SetDepthStencilSurface(GraphicsSurface* surface)
{
    Record("SetDepthStencilSurface " + Ptr(surface));
    mDepth = surface;
}

void NullGraphicsDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    char zText[32];
    // The short form keeps log lines easy to compare: a depth of 1 is written as "1", not
    // "1.000000".
    std::snprintf(zText, sizeof(zText), "%g", z);
    Record("Clear " + std::to_string(flags) + " " + Hex(argb) + " " + zText + " " +
                     std::to_string(stencil));
    // Only the colour of target 0 is really cleared, and only inside the viewport. Depth and
    // stencil values end in the log. The cast requires that surfaces bound here come from this
    // backend.
    if ((flags & kClearTarget) != 0 && mTargets[0] != nullptr)
    {
        FillArgb(*static_cast<NullSurface*>(mTargets[0]), mViewport, argb);
    }
}

void NullGraphicsDevice::SetViewport(const Viewport& viewport)
{
    char depth[64];
    std::snprintf(depth, sizeof(depth), " %g %g", viewport.minZ, viewport.maxZ);
    Record("SetViewport " + std::to_string(viewport.x) + " " + std::to_string(viewport.y) + " " +
                     std::to_string(viewport.width) + " " + std::to_string(viewport.height) + depth);
    // Stored as given, without a check against the target; FillArgb clips it when a clear uses it.
    mViewport = viewport;
}

bool NullGraphicsDevice::ReadPixels(GraphicsSurface* surface, std::vector<uint8_t>& out)
{
    Record("ReadPixels " + Ptr(surface));
    auto* s = static_cast<NullSurface*>(surface);
    // Depth surfaces have no pixels and fail like a null surface, leaving out unchanged. The call
    // to Bits also writes out a pending clear, so the copy below holds the cleared colour.
    if (s == nullptr || s->Bits() == nullptr)
    {
        return false;
    }
    // Copies the whole surface in its own format, with no conversion and regardless of the
    // viewport.
    out.assign(s->Bits()->begin(), s->Bits()->end());
    return true;
}

void NullGraphicsDevice::SetRenderState(RenderState state, uint32_t value)
{
    int i = static_cast<int>(state);
    // The range test comes before the log here, so that no name is looked up for an invalid state.
    // Such a call leaves no trace, unlike a bad index in SetTexture or SetRenderTarget.
    if (i < 0 || i >= static_cast<int>(RenderState::Count))
    {
        return;
    }
    Record(std::string("SetRenderState ") + RenderStateName(state) + " " + std::to_string(value));
    mStates[i] = value;
}

uint32_t NullGraphicsDevice::GetRenderState(RenderState state) const
{
    int i = static_cast<int>(state);
    // An invalid state reads as 0, which a caller cannot tell from a stored 0.
    return i >= 0 && i < static_cast<int>(RenderState::Count) ? mStates[i] : 0;
}

void NullGraphicsDevice::SetSamplerState(int sampler, SamplerState state, uint32_t value)
{
    int i = static_cast<int>(state);
    if (sampler < 0 || sampler >= kMaxSamplers || i < 0 || i >= static_cast<int>(SamplerState::Count))
    {
        return;
    }
    Record("SetSamplerState " + std::to_string(sampler) + " " + SamplerStateName(state) + " " +
                     std::to_string(value));
    mSamplers[sampler][i] = value;
}

uint32_t NullGraphicsDevice::GetSamplerState(int sampler, SamplerState state) const
{
    int i = static_cast<int>(state);
    if (sampler < 0 || sampler >= kMaxSamplers || i < 0 || i >= static_cast<int>(SamplerState::Count))
    {
        return 0;
    }
    return mSamplers[sampler][i];
}

void NullGraphicsDevice::SetTexture(int sampler, GraphicsTexture* texture)
{
    Record("SetTexture " + std::to_string(sampler) + " " + Ptr(texture));
    // An index out of range is logged but not stored. The device does not own the texture, so it
    // must stay alive while bound.
    if (sampler >= 0 && sampler < kMaxSamplers)
    {
        mTextures[sampler] = texture;
    }
}

GraphicsTexture* NullGraphicsDevice::GetTexture(int sampler) const
{
    return sampler >= 0 && sampler < kMaxSamplers ? mTextures[sampler] : nullptr;
}

void NullGraphicsDevice::SetVertexDeclaration(VertexDeclaration* declaration)
{
    // Nothing is kept but the log entry, and the same goes for the stream source and the indices
    // below. Draw calls do not check what is bound.
    Record("SetVertexDeclaration " + Ptr(declaration));
}

void NullGraphicsDevice::SetStreamSource(int stream, VertexBuffer* buffer, int offset, int stride)
{
    Record("SetStreamSource " + std::to_string(stream) + " " + Ptr(buffer) + " " +
                     std::to_string(offset) + " " + std::to_string(stride));
}

void NullGraphicsDevice::SetIndices(IndexBuffer* indices)
{
    Record("SetIndices " + Ptr(indices));
}

namespace
{
const char* PrimitiveName(PrimitiveType type)
{
    switch (type)
    {
        case PrimitiveType::PointList:
            return "points";
        case PrimitiveType::LineList:
            return "lines";
        case PrimitiveType::TriangleList:
            return "triangles";
        case PrimitiveType::TriangleStrip:
            return "strip";
    }
    // Reached only by a value outside the enumerators above, so a bad type still gives a readable
    // log line.
    return "?";
}
} // namespace

// Draws no pixels, so a target read back afterwards still shows its last clear. Two triangles from
// vertex 0 are logged as "DrawPrimitive triangles 0 2".
void NullGraphicsDevice::DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount)
{
    Record(std::string("DrawPrimitive ") + PrimitiveName(type) + " " + std::to_string(startVertex) +
                     " " + std::to_string(primitiveCount));
}

void NullGraphicsDevice::DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex,
                                              int vertexCount, int startIndex, int primitiveCount)
{
    // The numbers follow the parameter order: base vertex, lowest index, vertex count, start
    // index, primitive count.
    Record(std::string("DrawIndexedPrimitive ") + PrimitiveName(type) + " " +
                     std::to_string(baseVertex) + " " + std::to_string(minIndex) + " " +
                     std::to_string(vertexCount) + " " + std::to_string(startIndex) + " " +
                     std::to_string(primitiveCount));
}

std::unique_ptr<GpuProgram> NullGraphicsDevice::CreateProgram(const std::string& vertexSource,
                                                              const std::string& fragmentSource,
                                                              std::string& errors)
{
    Record("CreateProgram");
    // The sources are not looked at. Creation fails only when a test has set an error text, which
    // is then passed on to the caller.
    if (!mProgramErrors.empty())
    {
        errors = mProgramErrors;
        return nullptr;
    }
    return std::make_unique<NullProgram>(mLink);
}

void NullGraphicsDevice::SetProgram(GpuProgram* program)
{
    Record("SetProgram " + Ptr(program));
    mProgram = program;
}

// With resettable true the next Reset can succeed at once. With false the device stays lost, and
// resets fail until MakeResettable is called.
void NullGraphicsDevice::LoseDevice(bool resettable)
{
    mStatus = resettable ? DeviceStatus::NotReset : DeviceStatus::Lost;
}

void NullGraphicsDevice::MakeResettable()
{
    // Moves on from Lost only, so a working device or one with an internal error keeps its state.
    if (mStatus == DeviceStatus::Lost)
    {
        mStatus = DeviceStatus::NotReset;
    }
}

void NullGraphicsDevice::SetInternalError()
{
    // Reset refuses this state and MakeResettable leaves it alone, so the usual way back from a
    // lost device does not work.
    mStatus = DeviceStatus::InternalError;
}

void NullGraphicsDevice::Record(std::string call)
{
    // The oldest half goes when the log is full, so a long run stays flat.
    if (mCalls.size() >= 2 * kCallLogLimit)
    {
        // Trimming half at once keeps the cost per call low. With a limit of 1000, the call that
        // finds 2000 entries removes the oldest 1000 and then adds its own, leaving 1001.
        mCalls.erase(mCalls.begin(), mCalls.begin() + static_cast<std::ptrdiff_t>(mCalls.size() - kCallLogLimit));
    }
    mCalls.push_back(std::move(call));
}

// Matches the start of an entry, so "CreateVertex" counts both buffers and declarations, and an
// empty prefix counts everything. Entries already trimmed by Record are not included, so after a
// long run the number can be lower than the calls made.
int NullGraphicsDevice::CountCalls(const std::string& prefix) const
{
    return static_cast<int>(std::count_if(mCalls.begin(), mCalls.end(),
                                          [&](const std::string& c)
                                          { return c.compare(0, prefix.size(), prefix) == 0; }));
}

std::unique_ptr<GraphicsSystem> CreateNullGraphicsSystem()
{
    return std::make_unique<NullGraphicsSystem>();
}

} // namespace platform
