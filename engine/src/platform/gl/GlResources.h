// The GL backend's resources: surfaces and textures, buffers, vertex
// declarations and programs, and the translations of the device's formats and
// render-state values into GL's. Internal to the GL backend; each resource
// keeps a shared record of its device, so one outliving the device deletes no
// GL names.
#pragma once

#include "platform/gl/GlGraphicsDevice.h"

#include "platform/EffectRuntime.h"
#include "platform/GraphicsDxt.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

using GlSharedRef = std::shared_ptr<GlShared>;

// The arguments GL wants for one pixel format. For compressed data, format and type stay 0, since
// glCompressedTexImage2D takes only the internal format. All zeros means there is no translation.
struct GlFormat
{
    GLenum internal = 0;
    GLenum format = 0;
    GLenum type = 0;
    bool compressed = false;
};

// Without s3tc the DXT formats become plain RGBA8 with compressed false, although the device
// format still counts as compressed. GlTexture::Unlock relies on that mix to know that it must
// decode the blocks itself. BGRA with unsigned bytes matches the memory order of a little-endian
// A8R8G8B8 pixel: blue, green, red, alpha.
inline GlFormat TranslateFormat(PixelFormat f, bool s3tc)
{
    switch (f)
    {
        case PixelFormat::X8R8G8B8:
            // With no alpha in the internal format, the fourth byte is dropped and sampling gives
            // alpha 1.
            return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
        case PixelFormat::A8R8G8B8:
            return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        case PixelFormat::A16B16G16R16F:
            return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
        case PixelFormat::A32B32G32R32F:
            return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
        case PixelFormat::R16F:
            return {GL_R16F, GL_RED, GL_HALF_FLOAT};
        case PixelFormat::Dxt1:
            return s3tc ? GlFormat{0x83F1 /* RGBA S3TC DXT1 */, 0, 0, true}
                        : GlFormat{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        case PixelFormat::Dxt3:
            return s3tc ? GlFormat{0x83F2, 0, 0, true} : GlFormat{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        case PixelFormat::Dxt5:
            return s3tc ? GlFormat{0x83F3, 0, 0, true} : GlFormat{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        case PixelFormat::Dxt2:
        case PixelFormat::Dxt4:
            // No driver takes the premultiplied kinds: always decoded here.
            return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        default:
            break;
    }
    return {};
}

class GlTexture;

// A drawing target that names a GL texture or a renderbuffer, with 0 for the one it doesn't use.
// It either owns those names or, as the level 0 surface of a GlTexture, borrows the texture's name
// and leaves deleting it to the texture.
class GlSurface : public GraphicsSurface
{
public:
    GlSurface(GlSharedRef shared, int width, int height, PixelFormat format, GLuint texture, GLuint renderbuffer,
              bool owns, GlTexture* owner)
        : mShared(std::move(shared)), mWidth(width), mHeight(height), mFormat(format), mTexture(texture),
          mRenderbuffer(renderbuffer), mOwns(owns), mOwner(owner)
    {
    }
    ~GlSurface() override
    {
        // The device is told first, while the GL names still exist. Once the device is gone its
        // pointer must not be followed, and the names are left alone.
        if (mShared->alive)
        {
            mShared->device->Forget(this);
        }
        if (mOwns && mShared->alive)
        {
            if (mTexture != 0)
            {
                GlApi().glDeleteTextures(1, &mTexture);
            }
            if (mRenderbuffer != 0)
            {
                GlApi().glDeleteRenderbuffers(1, &mRenderbuffer);
            }
        }
    }
    int GetWidth() const override { return mWidth; }
    int GetHeight() const override { return mHeight; }
    PixelFormat GetFormat() const override { return mFormat; }
    GLuint Texture() const { return mTexture; }
    // The texture's name for drawing into or reading from: its storage is
    // made first when it has none yet.
    GLuint UseTexture() const;
    GLuint Renderbuffer() const { return mRenderbuffer; }
    GlTexture* Owner() const { return mOwner; }

private:
    GlSharedRef mShared;
    int mWidth;
    int mHeight;
    PixelFormat mFormat;
    GLuint mTexture;
    GLuint mRenderbuffer;
    bool mOwns;
    // Not owned, and null for a surface that belongs to no texture. The pointer stays good because
    // the texture holds its surface in a unique_ptr and destroys it first.
    GlTexture* mOwner;
};

class GlTexture : public GraphicsTexture
{
public:
    // Creates the name and its sampling limits but no level storage, which MakeStorage adds later.
    // It leaves texture 0 bound to this target on the active unit, unlike MakeStorage, which
    // restores the earlier binding.
    GlTexture(GlSharedRef shared, int width, int height, int levels, uint32_t usage, PixelFormat format, bool cube)
        : mShared(std::move(shared)), mWidth(width), mHeight(height), mUsage(usage), mFormat(format),
          mCube(cube)
    {
        bool autoGen = (usage & kUsageAutoGenMipmap) != 0;
        mLevels = TextureLevelCount(width, height, levels, usage);
        mGl = TranslateFormat(format, mShared->s3tc);
        mTarget = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        GlApi().glGenTextures(1, &mName);
        GlApi().glBindTexture(mTarget, mName);
        GlApi().glTexParameteri(mTarget, GL_TEXTURE_BASE_LEVEL, 0);
        // GL treats a texture as incomplete if a level up to the maximum is missing, so the limit
        // must match the levels that exist: with 3 levels it is 2. With generated mipmaps it stays
        // at GL's default of 1000, leaving the whole generated chain usable.
        GlApi().glTexParameteri(mTarget, GL_TEXTURE_MAX_LEVEL, autoGen ? 1000 : mLevels - 1);
        if (format == PixelFormat::R16F)
        {
            // Single-channel formats read as (r, 1, 1, 1).
            GlApi().glTexParameteri(mTarget, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            GlApi().glTexParameteri(mTarget, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        }
        int faces = cube ? 6 : 1;
        // The levels' storage waits for the first use: the driver clears
        // every new texture, and targets a frame never draws need none.
        mStorageMade = mGl.compressed;
        // One slot per level and face: a cube with 4 levels has 24. The slots stay empty until a
        // level is locked.
        mShadow.resize(static_cast<size_t>(faces) * mLevels);
        mLocked.assign(mShadow.size(), false);
        GlApi().glBindTexture(mTarget, 0);
        if ((usage & kUsageRenderTarget) != 0)
        {
            mSurface = std::make_unique<GlSurface>(mShared, width, height, format, mName, 0, false, this);
        }
    }

    ~GlTexture() override
    {
        // The surface goes first, because its destructor reports to the device and it points back
        // at this texture.
        mSurface.reset();
        if (mShared->alive)
        {
            mShared->device->Forget(this);
            GlApi().glDeleteTextures(1, &mName);
        }
    }

    int GetWidth() const override { return mWidth; }
    int GetHeight() const override { return mHeight; }
    int GetLevelCount() const override { return mLevels; }
    PixelFormat GetFormat() const override { return mFormat; }
    bool IsCube() const override { return mCube; }
    uint32_t GetUsage() const override { return mUsage; }

    // Hands out memory, not GL storage. Refused for a level or face out of range, a slot already
    // locked, or a render target. The memory of an earlier lock was released by Unlock, so a new
    // lock starts from zeros and not from the old texels; since Unlock uploads the entire level,
    // the caller has to write all of it.
    bool Lock(int level, LockedRect& out, CubeFace face) override
    {
        int index = Index(level, face);
        if (index < 0 || mLocked[index] || mSurface != nullptr)
        {
            return false;
        }
        // Each level halves the size but never goes below 1: at level 2, an 8 by 2 texture is 2
        // wide, and 2 >> 2 = 0 becomes 1 high.
        int w = std::max(1, mWidth >> level);
        int h = std::max(1, mHeight >> level);
        std::vector<uint8_t>& shadow = mShadow[index];
        shadow.resize(static_cast<size_t>(FormatRowPitch(mFormat, w)) * FormatRowCount(mFormat, h));
        mLocked[index] = true;
        out.bits = shadow.data();
        out.pitch = FormatRowPitch(mFormat, w);
        return true;
    }

    // Uploads the level in one of three ways: compressed blocks as they are, blocks decoded to
    // BGRA when GL doesn't take them, or plain pixels. Without a matching Lock it does nothing. If
    // the device has gone, the lock is still cleared but nothing is uploaded.
    void Unlock(int level, CubeFace face) override
    {
        int index = Index(level, face);
        if (index < 0 || !mLocked[index])
        {
            return;
        }
        mLocked[index] = false;
        if (!mShared->alive)
        {
            return;
        }
        int w = std::max(1, mWidth >> level);
        int h = std::max(1, mHeight >> level);
        const std::vector<uint8_t>& shadow = mShadow[index];
        GLenum target = FaceTarget(static_cast<int>(face));
        // Needed before the glTexSubImage2D calls, which can only fill storage that exists. It
        // comes before the bind because MakeStorage puts the earlier binding back.
        MakeStorage();
        GlApi().glBindTexture(mTarget, mName);
        if (mGl.compressed)
        {
            GlApi().glCompressedTexImage2D(target, level, mGl.internal, w, h, 0, static_cast<GLsizei>(shadow.size()),
                                   shadow.data());
        }
        else if (IsCompressedFormat(mFormat))
        {
            // Four bytes per pixel in tight rows: an 8 by 4 level takes 128 bytes with a pitch of
            // 32.
            std::vector<uint8_t> decoded(static_cast<size_t>(w) * h * 4);
            DecodeDxtImage(mFormat, w, h, shadow.data(), FormatRowPitch(mFormat, w), decoded.data(), w * 4);
            GlApi().glTexSubImage2D(target, level, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, decoded.data());
        }
        else
        {
            GlApi().glTexSubImage2D(target, level, 0, 0, w, h, mGl.format, mGl.type, shadow.data());
        }
        GlApi().glBindTexture(mTarget, 0);
        // Managed textures keep a copy in memory; the others need none.
        std::vector<uint8_t>().swap(mShadow[index]);
    }

    // Null for other levels, and also for level 0 unless the texture was made as a render target.
    // The texture keeps ownership.
    GraphicsSurface* GetSurface(int level) override { return level == 0 ? mSurface.get() : nullptr; }

    // The name for binding; the storage is made first when it has none yet.
    GLuint Name()
    {
        MakeStorage();
        return mName;
    }
    GLenum Target() const { return mTarget; }
    const GlFormat& Gl() const { return mGl; }

    // Allocates every level of every face. The texture bound to the active
    // unit is left as it was.
    void MakeStorage()
    {
        // Compressed textures count as made from the start, because glCompressedTexImage2D
        // specifies each level as it uploads it.
        if (mStorageMade || !mShared->alive)
        {
            return;
        }
        mStorageMade = true;
        // The binding is saved because this can run in the middle of setting up a draw, through
        // Name or UseTexture, when the active unit may already hold another texture.
        GLint bound = 0;
        GlApi().glGetIntegerv(mCube ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D, &bound);
        GlApi().glBindTexture(mTarget, mName);
        const int faces = mCube ? 6 : 1;
        for (int f = 0; f < faces; ++f)
        {
            for (int l = 0; l < mLevels; ++l)
            {
                // A null pointer reserves the level without filling it, so its contents are
                // undefined until something is uploaded or drawn.
                GlApi().glTexImage2D(FaceTarget(f), l, static_cast<GLint>(mGl.internal), std::max(1, mWidth >> l),
                             std::max(1, mHeight >> l), 0, mGl.format, mGl.type, nullptr);
            }
        }
        GlApi().glBindTexture(mTarget, static_cast<GLuint>(bound));
    }
    void MarkRendered() { mMipsDirty = (mUsage & kUsageAutoGenMipmap) != 0; }
    // Reads and clears the flag in one step, so one or more renderings since the last call lead to
    // a single true. MarkRendered sets it only for textures with generated mipmaps.
    bool TakeMipsDirty()
    {
        bool d = mMipsDirty;
        mMipsDirty = false;
        return d;
    }

private:
    GLenum FaceTarget(int face) const
    {
        // GL numbers the six faces in a row: +X, -X, +Y, -Y, +Z, -Z. Face 2 is therefore +Y, and
        // CubeFace values must follow that order.
        return mCube ? static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D;
    }

    int Index(int level, CubeFace face) const { return TextureLevelSlot(level, face, mLevels, mCube); }

    GlSharedRef mShared;
    int mWidth;
    int mHeight;
    int mLevels = 1;
    uint32_t mUsage;
    PixelFormat mFormat;
    bool mCube;
    bool mMipsDirty = false;
    bool mStorageMade = false;
    GlFormat mGl;
    GLenum mTarget = GL_TEXTURE_2D;
    GLuint mName = 0;
    std::vector<std::vector<uint8_t>> mShadow;
    std::vector<bool> mLocked;
    std::unique_ptr<GlSurface> mSurface;
};

// Defined down here because it calls into GlTexture, which is only forward declared where
// GlSurface is written.
inline GLuint GlSurface::UseTexture() const
{
    if (mOwner != nullptr)
    {
        mOwner->MakeStorage();
    }
    return mTexture;
}

// A buffer with a copy in memory that Lock hands out; Unlock uploads the range.
class GlBuffer
{
public:
    // The copy in memory starts as zeros, while the GL storage is reserved but undefined until an
    // Unlock uploads. GL_COPY_WRITE_BUFFER is used for the bind since, unlike
    // GL_ELEMENT_ARRAY_BUFFER, it isn't part of the bound vertex array's state, so creating or
    // filling a buffer can't change what a draw reads.
    GlBuffer(GlSharedRef shared, int bytes, bool dynamic)
        : mShared(std::move(shared)), mBits(static_cast<size_t>(bytes), 0), mDynamic(dynamic)
    {
        GlApi().glGenBuffers(1, &mName);
        GlApi().glBindBuffer(GL_COPY_WRITE_BUFFER, mName);
        GlApi().glBufferData(GL_COPY_WRITE_BUFFER, bytes, nullptr, dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        GlApi().glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    ~GlBuffer()
    {
        if (mShared->alive)
        {
            mShared->device->Forget(this);
            GlApi().glDeleteBuffers(1, &mName);
        }
    }
    // One lock at a time. The copy in memory lives as long as the buffer, so the caller finds the
    // bytes written earlier, also when discard is set. The pointer is good for the locked range
    // only, and GL sees the changes after Unlock.
    bool Lock(int offset, int size, uint8_t*& out, bool discard)
    {
        if (mLocked || !ResolveLockRange(static_cast<int>(mBits.size()), offset, size))
        {
            return false;
        }
        mLocked = true;
        mOffset = offset;
        mSize = size;
        mDiscard = discard;
        out = mBits.data() + offset;
        return true;
    }
    void Unlock()
    {
        if (!mLocked)
        {
            return;
        }
        mLocked = false;
        if (!mShared->alive)
        {
            return;
        }
        GlApi().glBindBuffer(GL_COPY_WRITE_BUFFER, mName);
        // Discard replaces the storage, so the whole copy must be sent and not just the locked
        // range. For a buffer of 1000 bytes with 100 locked at offset 200, discard uploads all
        // 1000; otherwise only those 100 are sent.
        if (mDiscard)
        {
            // New storage with the contents in one call, so the driver need not
            // wait for draws that read the old one nor copy twice.
            GlApi().glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(mBits.size()), mBits.data(),
                         mDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        }
        else
        {
            GlApi().glBufferSubData(GL_COPY_WRITE_BUFFER, mOffset, mSize, mBits.data() + mOffset);
        }
        GlApi().glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    GLuint Name() const { return mName; }
    int Length() const { return static_cast<int>(mBits.size()); }
    bool Dynamic() const { return mDynamic; }

private:
    GlSharedRef mShared;
    std::vector<uint8_t> mBits;
    bool mDynamic;
    bool mLocked = false;
    bool mDiscard = false;
    int mOffset = 0;
    int mSize = 0;
    GLuint mName = 0;
};

class GlVertexBuffer : public VertexBuffer
{
public:
    GlVertexBuffer(GlSharedRef shared, int bytes, bool dynamic) : mBuffer(std::move(shared), bytes, dynamic) {}
    int GetLength() const override { return mBuffer.Length(); }
    bool IsDynamic() const override { return mBuffer.Dynamic(); }
    bool Lock(int offset, int size, uint8_t*& out, bool discard) override
    {
        return mBuffer.Lock(offset, size, out, discard);
    }
    void Unlock() override { mBuffer.Unlock(); }
    GLuint Name() const { return mBuffer.Name(); }
    // The address that GlBuffer's destructor passes to the device's Forget. Whatever the device
    // remembers about this buffer has to be kept under this pointer, not under the wrapper's own
    // address.
    const void* Core() const { return &mBuffer; }

private:
    GlBuffer mBuffer;
};

// Indices of 16 bits over a byte buffer, so counts double on the way in and halve on the way out.
// It is created as static and never locked with discard.
class GlIndexBuffer : public IndexBuffer
{
public:
    GlIndexBuffer(GlSharedRef shared, int count) : mBuffer(std::move(shared), count * 2, false) {}
    int GetCount() const override { return mBuffer.Length() / 2; }
    bool Lock(int first, int count, uint16_t*& out) override
    {
        uint8_t* bytes = nullptr;
        // The range is first settled in indices, then converted: first 6 and count 3 lock 6 bytes
        // at offset 12. The offset is always even, as 16-bit access needs.
        if (!ResolveLockRange(GetCount(), first, count) || !mBuffer.Lock(first * 2, count * 2, bytes, false))
        {
            return false;
        }
        out = reinterpret_cast<uint16_t*>(bytes);
        return true;
    }
    void Unlock() override { mBuffer.Unlock(); }
    GLuint Name() const { return mBuffer.Name(); }
    const void* Core() const { return &mBuffer; }

private:
    GlBuffer mBuffer;
};

// Only a description of the vertex layout. It makes no GL object, so it needs neither the shared
// record nor a destructor.
class GlDeclaration : public VertexDeclaration
{
public:
    explicit GlDeclaration(std::vector<VertexElement> elements) : mElements(std::move(elements)) {}
    const std::vector<VertexElement>& GetElements() const override { return mElements; }

private:
    std::vector<VertexElement> mElements;
};

class GlProgram : public GpuProgram
{
public:
    // Takes over a program that is already linked and deletes it at the end. The lookup gives -1
    // when the program has no such active uniform, which turns SetViewportSize into a no-op.
    GlProgram(GlSharedRef shared, GLuint name) : mShared(std::move(shared)), mName(name)
    {
        mPixelOffset = GlApi().glGetUniformLocation(name, "vost_PixelOffset");
    }
    ~GlProgram() override
    {
        if (mShared->alive)
        {
            mShared->device->Forget(this);
            GlApi().glDeleteProgram(mName);
        }
    }
    int FindUniform(const std::string& name) override { return GlApi().glGetUniformLocation(mName, name.c_str()); }
    // glUniform calls write to the program in use, so this one must be current. GL ignores
    // location -1, so a uniform that wasn't found can be passed on. The count is in array
    // elements: components 4 with count 3 reads 12 floats. Component numbers other than 1 to 3 are
    // sent as 4.
    void SetFloats(int location, int components, int count, const float* values) override
    {
        switch (components)
        {
            case 1:
                GlApi().glUniform1fv(location, count, values);
                break;
            case 2:
                GlApi().glUniform2fv(location, count, values);
                break;
            case 3:
                GlApi().glUniform3fv(location, count, values);
                break;
            default:
                GlApi().glUniform4fv(location, count, values);
                break;
        }
    }
    // Same rules as SetFloats, for int uniforms, with the program in use.
    void SetInts(int location, int components, int count, const int* values) override
    {
        switch (components)
        {
            case 1:
                GlApi().glUniform1iv(location, count, values);
                break;
            case 2:
                GlApi().glUniform2iv(location, count, values);
                break;
            case 3:
                GlApi().glUniform3iv(location, count, values);
                break;
            default:
                GlApi().glUniform4iv(location, count, values);
                break;
        }
    }
    // Needs the program in use, like the other setters. A matrix of 3 rows and 4 columns goes to
    // glUniformMatrix4x3fv, which reads 12 floats for each matrix. The shape must match the
    // uniform's declaration in the shader, or GL raises an error and leaves the value as it was.
    void SetMatrices(int location, int rows, int columns, int count, const float* values) override
    {
        // Stored row by row: GL transposes on the way in.
        if (rows == columns)
        {
            if (rows == 2)
                GlApi().glUniformMatrix2fv(location, count, GL_TRUE, values);
            else if (rows == 3)
                GlApi().glUniformMatrix3fv(location, count, GL_TRUE, values);
            else
                GlApi().glUniformMatrix4fv(location, count, GL_TRUE, values);
            return;
        }
        // GL names matrices columns first: matCxR.
        if (columns == 2 && rows == 3)
            GlApi().glUniformMatrix2x3fv(location, count, GL_TRUE, values);
        else if (columns == 2 && rows == 4)
            GlApi().glUniformMatrix2x4fv(location, count, GL_TRUE, values);
        else if (columns == 3 && rows == 2)
            GlApi().glUniformMatrix3x2fv(location, count, GL_TRUE, values);
        else if (columns == 3 && rows == 4)
            GlApi().glUniformMatrix3x4fv(location, count, GL_TRUE, values);
        else if (columns == 4 && rows == 2)
            GlApi().glUniformMatrix4x2fv(location, count, GL_TRUE, values);
        else if (columns == 4 && rows == 3)
            GlApi().glUniformMatrix4x3fv(location, count, GL_TRUE, values);
    }
    GLuint Name() const { return mName; }
    // The half-pixel shift for the viewport, sent when it changed.
    void SetViewportSize(int width, int height)
    {
        // Uniform values belong to the program, so the last size is remembered per program and not
        // per device. The program must be in use when this is called.
        if (mPixelOffset < 0 || (width == mLastWidth && height == mLastHeight))
        {
            return;
        }
        mLastWidth = width;
        mLastHeight = height;
        // Clip space is 2 units wide, so a pixel is 2 / width and half of one is 1 / width:
        // 0.00125 for a width of 800. A size of zero gives no shift instead of a division by zero.
        GlApi().glUniform2f(mPixelOffset, width > 0 ? 1.0f / width : 0.0f, height > 0 ? 1.0f / height : 0.0f);
    }

private:
    GlSharedRef mShared;
    GLuint mName;
    GLint mPixelOffset = -1;
    // No real viewport has a size of -1, so the first call always sends the value.
    int mLastWidth = -1;
    int mLastHeight = -1;
};

// The device's value is the index, so the table has to keep the order of the device's blend
// factors: 4 gives GL_SRC_ALPHA. Values past the end become GL_ONE.
inline GLenum BlendFactorGl(uint32_t v)
{
    static const GLenum k[] = {GL_ZERO,      GL_ONE,
                               GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                               GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                               GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                               GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
    return v < 10 ? k[v] : GL_ONE;
}

// Indexed like the blend factors: 3 gives GL_LEQUAL, which is also the answer for a value out of
// range.
inline GLenum CompareGl(uint32_t v)
{
    static const GLenum k[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                               GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return v < 8 ? k[v] : GL_LEQUAL;
}

// Indexed the same way, with plain addition for values past the table.
inline GLenum BlendOpGl(uint32_t v)
{
    static const GLenum k[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return v < 5 ? k[v] : GL_FUNC_ADD;
}

// Compared by name, so this one doesn't depend on the order of the enum. Everything except Mirror
// and Clamp repeats.
inline GLenum AddressGl(uint32_t v)
{
    return v == static_cast<uint32_t>(TextureAddress::Mirror)  ? GL_MIRRORED_REPEAT
           : v == static_cast<uint32_t>(TextureAddress::Clamp) ? GL_CLAMP_TO_EDGE
                                                               : GL_REPEAT;
}

// Asks for the names one by one, since a core profile no longer offers them as a single string.
// The whole name must match, so a longer name that merely starts the same isn't taken for it. It
// walks the full list when the name is absent, so keep the answer rather than asking per draw.
inline bool HasExtension(const char* name)
{
    GLint count = 0;
    GlApi().glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* e = reinterpret_cast<const char*>(GlApi().glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e != nullptr && std::strcmp(e, name) == 0)
        {
            return true;
        }
    }
    return false;
}

// GL's length counts the terminating zero: a log of 3 characters reports 4, and the final resize
// cuts it back to 3. With no log the length is 0; the string still gets one zero byte, so strlen
// has a terminator to find and the result is empty.
inline std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    GlApi().glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    GlApi().glGetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

} // namespace platform
