// The OpenGL 3.3 core backend of the graphics family.
//
// Conventions are converted here once: every target (the back buffer too) is
// a texture stored top row first, so programs flip y (EffectRuntime adds the
// flip, the half-pixel shift and the depth remap to every vertex program);
// viewports and read-backs then need no flip, and only Present flips while
// copying the back buffer into the window.
#include "platform/gl/GlGraphicsDevice.h"

#include "platform/EffectRuntime.h"
#include "platform/GraphicsBackends.h"
#include "platform/Locations.h"
#include "platform/gl/GlProgramCache.h"
#include "platform/gl/GlResources.h"
#include "platform/sdl/SdlWindow.h"

#include <algorithm>
#include <cstring>

namespace platform
{

namespace
{

// Carries out the engine's Direct3D-like device calls on one OpenGL context. Setters record what
// is wanted: render states and texture bindings reach GL at once, while targets, samplers and
// vertex attributes are only marked dirty and sent by PrepareDraw before a draw. Drawing goes into
// an off-screen back buffer, which Present copies to the window. Bound objects are held as plain
// pointers, and Forget drops the ones it tracks when told that a resource is going away. GL calls
// made elsewhere on this context can put the recorded state out of step.
class GlGraphicsDevice : public GraphicsDevice, public GlShared::Forgetter
{
public:
    // The context must already be current, because GL calls start at once. The device takes it
    // over and deletes it in the destructor.
    GlGraphicsDevice(SdlWindow& window, SDL_GLContext context, const PresentParams& params)
        : mWindow(window), mContext(context), mParams(params), mShared(std::make_shared<GlShared>()),
          mProgramCache(ProgramCacheFolder())
    {
        mShared->device = this;
        mShared->s3tc = HasExtension("GL_EXT_texture_compression_s3tc");
        mCaps = GlGraphicsSystem::BaseCaps();
        mCaps.compressedTextures = mShared->s3tc;
        GLint maxSize = 0;
        GlApi().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        mCaps.maxTextureSize = maxSize;
        // Rows are packed without padding in both directions. A row of three 2-byte pixels is 6
        // bytes; GL's default alignment of 4 would step 8 bytes from row to row.
        GlApi().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GlApi().glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The core profile needs a vertex array object for drawing. This one stays bound for the
        // device's life, so the attribute and index buffer bindings recorded in it persist between
        // draws.
        GlApi().glGenVertexArrays(1, &mVao);
        GlApi().glBindVertexArray(mVao);
        GlApi().glGenFramebuffers(1, &mFbo);
        GlApi().glGenFramebuffers(1, &mReadFbo);
        GlApi().glGenSamplers(kMaxSamplers, mSamplerNames);
        for (int i = 0; i < kMaxSamplers; ++i)
        {
            // A sampler object bound to a unit overrides the filter and wrap settings of the
            // texture there, so these settings belong to the unit, not to the texture.
            GlApi().glBindSampler(static_cast<GLuint>(i), mSamplerNames[i]);
            for (int s = 0; s < static_cast<int>(SamplerState::Count); ++s)
            {
                mSamplerStates[i][s] = DefaultSamplerState(static_cast<SamplerState>(s));
            }
            mSamplerDirty[i] = true;
        }
        GlApi().glFrontFace(GL_CCW);
        // All set before any is applied: some GL calls take two states.
        for (int s = 0; s < static_cast<int>(RenderState::Count); ++s)
        {
            mStates[s] = DefaultRenderState(static_cast<RenderState>(s));
        }
        for (int s = 0; s < static_cast<int>(RenderState::Count); ++s)
        {
            // Applied directly, since SetRenderState skips a value equal to the recorded one and
            // these defaults would never reach GL.
            ApplyState(static_cast<RenderState>(s));
        }
        MakeBackBuffer();
        Sdl().SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);
    }

    ~GlGraphicsDevice() override
    {
        // The deletes below act on whichever context is current, so this one is selected first.
        Sdl().SDL_GL_MakeCurrent(mWindow.GetSdlWindow(), mContext);
        // Released by hand while the context lives. As a member it would otherwise be destroyed
        // only after the context had been deleted.
        mBackBuffer.reset();
        mTargets[0] = nullptr;
        GlApi().glDeleteSamplers(kMaxSamplers, mSamplerNames);
        GlApi().glDeleteFramebuffers(1, &mFbo);
        GlApi().glDeleteFramebuffers(1, &mReadFbo);
        GlApi().glDeleteVertexArrays(1, &mVao);
        // Set while the shared block is still held here; whoever else holds a reference to it can
        // read the flag after the device is gone.
        mShared->alive = false;
        Sdl().SDL_GL_MakeCurrent(mWindow.GetSdlWindow(), nullptr);
        Sdl().SDL_GL_DeleteContext(mContext);
    }

    const GraphicsCaps& GetCaps() const override { return mCaps; }
    const PresentParams& GetPresentParams() const override { return mParams; }
    DeviceStatus TestCooperativeLevel() override { return DeviceStatus::Ok; }

    // Clears the recorded pointers that equal the dying resource, so that no later draw follows
    // them and no setter mistakes a new object at the same address for the old one.
    void Forget(const void* resource) override
    {
        for (auto& t : mTargets)
        {
            if (t == resource)
            {
                t = nullptr;
                mTargetDirty = true;
            }
        }
        // Target 0 must name a surface for draws to land somewhere, so losing it falls back to the
        // back buffer. The last test keeps the back buffer from being put back while it is itself
        // the resource that goes. The loop above has already marked the targets dirty.
        if (mTargets[0] == nullptr && mBackBuffer != nullptr && mBackBuffer.get() != resource)
        {
            mTargets[0] = mBackBuffer.get();
        }
        if (mDepth == resource)
        {
            mDepth = nullptr;
            mTargetDirty = true;
        }
        for (int i = 0; i < kMaxSamplers; ++i)
        {
            if (mBound[i] == resource)
            {
                mBound[i] = nullptr; // its GL name goes with it, which unbinds it
            }
        }
        for (auto& s : mStreams)
        {
            // Buffers are matched by Core(), not by the address of the buffer object, since that
            // is what the resource pointer is compared with here and for the indices below.
            if (s.buffer != nullptr && s.buffer->Core() == resource)
            {
                s.buffer = nullptr;
                mAttributesDirty = true;
            }
        }
        if (mIndices != nullptr && mIndices->Core() == resource)
        {
            mIndices = nullptr;
        }
        if (mProgram == resource)
        {
            mProgram = nullptr;
        }
    }

    // Rebuilds the back buffer at a new size and drops targets, depth surface and textures. Render
    // states, sampler states, streams and program keep their values. A size of zero or less is
    // refused before anything has changed.
    bool Reset(const PresentParams& params) override
    {
        if (params.backBufferWidth <= 0 || params.backBufferHeight <= 0)
        {
            return false;
        }
        mParams = params;
        for (auto& t : mTargets)
        {
            t = nullptr;
        }
        mDepth = nullptr;
        for (int i = 0; i < kMaxSamplers; ++i)
        {
            // Must come before MakeBackBuffer, which binds and then unbinds its own texture on the
            // active unit. A texture still recorded there would no longer be bound in GL.
            SetTexture(i, nullptr);
        }
        MakeBackBuffer();
        Sdl().SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);
        return true;
    }

    void BeginScene() override {}
    void EndScene() override {}

    // Copies the back buffer to the window, scaled to the drawable size when the two differ, and
    // swaps. The contents of the back buffer are left as they are.
    DeviceStatus Present() override
    {
        int w = 0;
        int h = 0;
        Sdl().SDL_GL_GetDrawableSize(mWindow.GetSdlWindow(), &w, &h);
        GlApi().glBindFramebuffer(GL_READ_FRAMEBUFFER, mReadFbo);
        GlApi().glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               mBackBuffer->Texture(), 0);
        GlApi().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A blit obeys the scissor test, which would cut the copy down to a part of the window.
        GlApi().glDisable(GL_SCISSOR_TEST);
        // The back buffer is stored top row first; the window's first row is its bottom.
        GlApi().glBlitFramebuffer(0, 0, mBackBuffer->GetWidth(), mBackBuffer->GetHeight(), 0, h, w, 0,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        Sdl().SDL_GL_SwapWindow(mWindow.GetSdlWindow());
        // The window's framebuffer is still bound for drawing, so the next draw or clear must bind
        // mFbo again.
        mTargetDirty = true;
        return DeviceStatus::Ok;
    }

    DeviceStatus WaitForGpu() override
    {
        GLsync sync = GlApi().glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // Without a fence, glFinish gives the same guarantee, only with no time-out to loop on.
        if (sync == nullptr)
        {
            GlApi().glFinish();
            return DeviceStatus::Ok;
        }
        GLenum r = GL_TIMEOUT_EXPIRED;
        while (r == GL_TIMEOUT_EXPIRED)
        {
            // Each try waits up to 100 ms, given in nanoseconds, and the loop goes on until the
            // fence is passed or the wait fails. The flush bit makes sure the fence is sent to the
            // GPU at all.
            r = GlApi().glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 100000000);
        }
        GlApi().glDeleteSync(sync);
        return r == GL_WAIT_FAILED ? DeviceStatus::InternalError : DeviceStatus::Ok;
    }

    std::unique_ptr<GraphicsTexture> CreateTexture(int width, int height, int levels, uint32_t usage,
                                                   PixelFormat format, Pool) override
    {
        if (!TextureOk(width, height, usage, format))
        {
            return nullptr;
        }
        return std::make_unique<GlTexture>(mShared, width, height, levels, usage, format, false);
    }

    std::unique_ptr<GraphicsTexture> CreateCubeTexture(int edge, int levels, uint32_t usage,
                                                       PixelFormat format, Pool) override
    {
        // One edge serves as width and height, and a cube that is to be a render target is
        // refused.
        if (!TextureOk(edge, edge, usage, format) || (usage & kUsageRenderTarget) != 0)
        {
            return nullptr;
        }
        return std::make_unique<GlTexture>(mShared, edge, edge, levels, usage, format, true);
    }

    // Makes a renderbuffer, which can be drawn with but not sampled. The texture argument of the
    // surface is 0, and by that SetRenderTarget and ReadPixels recognise and refuse it.
    std::unique_ptr<GraphicsSurface> CreateDepthStencilSurface(int width, int height,
                                                               PixelFormat format) override
    {
        if (width <= 0 || height <= 0 || width > mCaps.maxTextureSize || height > mCaps.maxTextureSize ||
            format != PixelFormat::D24S8)
        {
            return nullptr;
        }
        GLuint rb = 0;
        GlApi().glGenRenderbuffers(1, &rb);
        GlApi().glBindRenderbuffer(GL_RENDERBUFFER, rb);
        GlApi().glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        GlApi().glBindRenderbuffer(GL_RENDERBUFFER, 0);
        return std::make_unique<GlSurface>(mShared, width, height, format, 0, rb, true, nullptr);
    }

    std::unique_ptr<VertexBuffer> CreateVertexBuffer(int bytes, bool dynamic) override
    {
        if (bytes <= 0)
        {
            return nullptr;
        }
        return std::make_unique<GlVertexBuffer>(mShared, bytes, dynamic);
    }

    std::unique_ptr<IndexBuffer> CreateIndexBuffer(int count) override
    {
        // Indices take two bytes each, so the cap of 268435456 indices is 536870912 bytes, which
        // still fits a 32-bit int.
        if (count <= 0 || count > (1 << 28))
        {
            return nullptr;
        }
        return std::make_unique<GlIndexBuffer>(mShared, count);
    }

    std::unique_ptr<VertexDeclaration> CreateVertexDeclaration(const VertexElement* elements,
                                                               int count) override
    {
        if (!IsValidVertexDeclaration(elements, count))
        {
            return nullptr;
        }
        // The elements are copied, so the caller's array need not outlive the call.
        return std::make_unique<GlDeclaration>(std::vector<VertexElement>(elements, elements + count));
    }

    std::unique_ptr<Effect> CreateEffect(const char* text, size_t length, std::string& errors) override
    {
        return BuildEffect(*this, text, length, errors);
    }

    GraphicsSurface* GetBackBuffer() override { return mBackBuffer.get(); }

    // Slot 0 cannot be emptied, while null in slots 1 to 3 detaches that target. Refused calls
    // leave the old target in place.
    void SetRenderTarget(int index, GraphicsSurface* surface) override
    {
        if (index < 0 || index >= 4 || (index == 0 && surface == nullptr))
        {
            return;
        }
        auto* s = static_cast<GlSurface*>(surface);
        if (s != nullptr && s->Texture() == 0)
        {
            return; // a depth surface is no colour target
        }
        mTargets[index] = s;
        mTargetDirty = true;
        if (index == 0)
        {
            // A new main target resets the viewport to its full size, so a caller that wants a
            // smaller one must set it after the target. Slots 1 to 3 leave the viewport alone.
            SetViewport({0, 0, s->GetWidth(), s->GetHeight(), 0.0f, 1.0f});
        }
    }

    GraphicsSurface* GetRenderTarget(int index) const override
    {
        return index >= 0 && index < 4 ? mTargets[index] : nullptr;
    }

    void SetDepthStencilSurface(GraphicsSurface* surface) override
    {
        auto* s = static_cast<GlSurface*>(surface);
        // A surface without a renderbuffer is a colour surface and is ignored. Null passes and
        // detaches the depth buffer.
        if (s != nullptr && s->Renderbuffer() == 0)
        {
            return;
        }
        mDepth = s;
        mTargetDirty = true;
    }

    GraphicsSurface* GetDepthStencilSurface() const override { return mDepth; }

    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override
    {
        // The targets may only have been recorded so far; they must be bound before glClear, or
        // the old ones would be cleared.
        BindTargets();
        GLbitfield mask = 0;
        // Clears ignore the write masks of the states; restored below.
        if ((flags & kClearTarget) != 0)
        {
            GlApi().glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // The colour is packed as alpha, red, green, blue from the top byte down. 0xFF336699
            // gives red 51/255 = 0.2, green 0.4, blue 0.6 and alpha 1.
            GlApi().glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
                         (argb >> 24) / 255.0f);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        // Depth and stencil flags count only while a depth surface is set; without one they are
        // dropped, and a call with nothing else returns below.
        if ((flags & kClearDepth) != 0 && mDepth != nullptr)
        {
            GlApi().glDepthMask(GL_TRUE);
            GlApi().glClearDepth(z);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if ((flags & kClearStencil) != 0 && mDepth != nullptr)
        {
            GlApi().glStencilMask(0xFF);
            GlApi().glClearStencil(static_cast<GLint>(stencil & 0xFF));
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        // Returning here needs no restoring, because a write mask is changed only together with a
        // bit in mask.
        if (mask == 0)
        {
            return;
        }
        // glClear ignores the viewport but obeys the scissor box, so the box is what limits the
        // clear to the viewport. The test is switched off again straight after, as draws and
        // Present expect it off.
        GlApi().glEnable(GL_SCISSOR_TEST);
        GlApi().glScissor(mViewport.x, mViewport.y, mViewport.width, mViewport.height);
        GlApi().glClear(mask);
        GlApi().glDisable(GL_SCISSOR_TEST);
        // Puts back the recorded write masks, which the clear may have overridden. SetRenderState
        // could not do this, as the recorded values have not changed.
        ApplyState(RenderState::ColorWriteEnable);
        ApplyState(RenderState::ZWriteEnable);
        MarkRendered();
    }

    void SetViewport(const Viewport& viewport) override
    {
        mViewport = viewport;
        // glViewport rejects a negative size with an error, so such a size is passed as 0. No y
        // flip is needed because targets are stored top row first.
        GlApi().glViewport(viewport.x, viewport.y, std::max(viewport.width, 0), std::max(viewport.height, 0));
        GlApi().glDepthRange(viewport.minZ, viewport.maxZ);
    }

    Viewport GetViewport() const override { return mViewport; }

    // Copies a colour surface into out, top row first and with no padding between rows. Null and
    // depth surfaces give false and leave out untouched.
    bool ReadPixels(GraphicsSurface* surface, std::vector<uint8_t>& out) override
    {
        auto* s = static_cast<GlSurface*>(surface);
        if (s == nullptr || s->Texture() == 0)
        {
            return false;
        }
        GlFormat f = TranslateFormat(s->GetFormat(), false);
        out.assign(static_cast<size_t>(FormatRowPitch(s->GetFormat(), s->GetWidth())) * s->GetHeight(), 0);
        GlApi().glBindFramebuffer(GL_READ_FRAMEBUFFER, mReadFbo);
        // Attached to a framebuffer of its own, so the attachments used for drawing stay as they
        // are and need not be marked dirty.
        GlApi().glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->UseTexture(), 0);
        GlApi().glReadPixels(0, 0, s->GetWidth(), s->GetHeight(), f.format, f.type, out.data());
        if (s->GetFormat() == PixelFormat::X8R8G8B8)
        {
            // The fourth byte of this format carries no alpha, so bytes 3, 7, 11 and so on are set
            // to opaque.
            for (size_t i = 3; i < out.size(); i += 4)
            {
                out[i] = 255;
            }
        }
        GlApi().glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
        return GlApi().glGetError() == GL_NO_ERROR;
    }

    void SetRenderState(RenderState state, uint32_t value) override
    {
        int i = static_cast<int>(state);
        // The bounds test comes before the array is read. An unchanged value ends here, which
        // spares GL calls when callers set the same state again.
        if (i < 0 || i >= static_cast<int>(RenderState::Count) || mStates[i] == value)
        {
            return;
        }
        mStates[i] = value;
        ApplyState(state);
    }

    uint32_t GetRenderState(RenderState state) const override
    {
        int i = static_cast<int>(state);
        return i >= 0 && i < static_cast<int>(RenderState::Count) ? mStates[i] : 0;
    }

    void SetSamplerState(int sampler, SamplerState state, uint32_t value) override
    {
        int i = static_cast<int>(state);
        if (sampler < 0 || sampler >= kMaxSamplers || i < 0 || i >= static_cast<int>(SamplerState::Count) ||
            mSamplerStates[sampler][i] == value)
        {
            return;
        }
        mSamplerStates[sampler][i] = value;
        // Several changes to one sampler are gathered and sent together by ApplySamplers at the
        // next draw.
        mSamplerDirty[sampler] = true;
    }

    uint32_t GetSamplerState(int sampler, SamplerState state) const override
    {
        int i = static_cast<int>(state);
        if (sampler < 0 || sampler >= kMaxSamplers || i < 0 || i >= static_cast<int>(SamplerState::Count))
        {
            return 0;
        }
        return mSamplerStates[sampler][i];
    }

    // Binds at once and records both the texture and its kind, 2D or cube, since each unit has a
    // separate binding point for either. Null unbinds.
    void SetTexture(int sampler, GraphicsTexture* texture) override
    {
        if (sampler < 0 || sampler >= kMaxSamplers)
        {
            return;
        }
        auto* t = static_cast<GlTexture*>(texture);
        // A target with automatic mip maps renews them when it is read after drawing.
        bool mipsDirty = t != nullptr && t->TakeMipsDirty();
        // Even an unchanged texture goes on when its mip maps are out of date, because they are
        // rebuilt further down.
        if (t == mBound[sampler] && !mipsDirty)
        {
            return;
        }
        // glBindTexture and glGenerateMipmap act on the active unit, so the unit is chosen before
        // either.
        GlApi().glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(sampler));
        // When the kind changes, or the new texture is null, the old binding point is emptied;
        // binding a cube would otherwise leave the old 2D texture in place beside it.
        if (mBoundTarget[sampler] != 0 && (t == nullptr || mBoundTarget[sampler] != t->Target()))
        {
            GlApi().glBindTexture(mBoundTarget[sampler], 0);
        }
        mBound[sampler] = t;
        mBoundTarget[sampler] = t != nullptr ? t->Target() : 0;
        if (t != nullptr)
        {
            GlApi().glBindTexture(t->Target(), t->Name());
            if (mipsDirty)
            {
                GlApi().glGenerateMipmap(t->Target());
            }
        }
    }

    void SetVertexDeclaration(VertexDeclaration* declaration) override
    {
        if (declaration != mDeclaration)
        {
            mDeclaration = static_cast<GlDeclaration*>(declaration);
            mAttributesDirty = true;
        }
    }

    void SetStreamSource(int stream, VertexBuffer* buffer, int offset, int stride) override
    {
        if (stream < 0 || stream >= kMaxStreams)
        {
            return;
        }
        Stream& s = mStreams[stream];
        auto* b = static_cast<GlVertexBuffer*>(buffer);
        if (s.buffer != b || s.offset != offset || s.stride != stride)
        {
            // Only recorded here. The GL attribute pointers depend on the declaration as well, so
            // ApplyAttributes works them out once both are known.
            s = {b, offset, stride};
            mAttributesDirty = true;
        }
    }

    void SetIndices(IndexBuffer* indices) override
    {
        auto* i = static_cast<GlIndexBuffer*>(indices);
        if (i != mIndices)
        {
            mIndices = i;
            // This binding is stored in the vertex array object, which stays bound, so it holds
            // until the next change.
            GlApi().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, i != nullptr ? i->Name() : 0);
        }
    }

    void DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override
    {
        // With no program set, or a count of zero or less, nothing is drawn and no target is
        // marked as rendered.
        if (!PrepareDraw() || primitiveCount <= 0)
        {
            return;
        }
        GlApi().glDrawArrays(Mode(type), startVertex, VertexCount(type, primitiveCount));
        MarkRendered();
    }

    void DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int vertexCount,
                              int startIndex, int primitiveCount) override
    {
        int count = VertexCount(type, primitiveCount);
        // The index range is checked before PrepareDraw, so a refused draw touches no GL state.
        // With 36 indices, start 30 and two triangles reach 30 + 6 = 36 and pass; three reach 39
        // and are refused.
        if (mIndices == nullptr || primitiveCount <= 0 || startIndex < 0 ||
            startIndex + count > mIndices->GetCount() || !PrepareDraw())
        {
            return;
        }
        GlApi().glDrawElementsBaseVertex(Mode(type), count, GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2),
                                 baseVertex);
        MarkRendered();
    }

    // Takes the program from the cache when it has one for this text, else compiles, links and
    // stores it. On failure the result is null and errors names the stage: vertex, fragment or
    // link. On success the new program is left selected, so a caller must set its earlier program
    // again before drawing with it.
    std::unique_ptr<GpuProgram> CreateProgram(const std::string& vertexSource,
                                              const std::string& fragmentSource, std::string& errors) override
    {
        std::string attributes;
        for (int loc = 0; loc < kVertexAttributeCount; ++loc)
        {
            // The names in location order are part of the cache text, because a linked program has
            // its attribute locations built in. Changing the order must not bring back an old
            // binary.
            attributes += VertexAttributeName(loc);
            attributes += '\n';
        }
        const std::string text = GlProgramCache::ProgramText(vertexSource, fragmentSource, attributes);
        if (GLuint kept = mProgramCache.Load(text); kept != 0)
        {
            return UseNewProgram(kept);
        }
        GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, "vertex", errors);
        if (vs == 0)
        {
            return nullptr;
        }
        GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, "fragment", errors);
        if (fs == 0)
        {
            GlApi().glDeleteShader(vs);
            return nullptr;
        }
        GLuint program = GlApi().glCreateProgram();
        GlApi().glAttachShader(program, vs);
        GlApi().glAttachShader(program, fs);
        for (int loc = 0; loc < kVertexAttributeCount; ++loc)
        {
            // Bindings take effect only at the next link. They let ApplyAttributes use the same
            // fixed location for a usage whichever program is set.
            GlApi().glBindAttribLocation(program, static_cast<GLuint>(loc), VertexAttributeName(loc));
        }
        if (mProgramCache.IsEnabled())
        {
            // This hint must be given before the link as well; it tells the driver that the linked
            // binary will be asked for.
            GlApi().glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        }
        GlApi().glLinkProgram(program);
        // The linked program no longer needs its shader objects. While attached they are only
        // marked for deletion, and GL frees them together with the program.
        GlApi().glDeleteShader(vs);
        GlApi().glDeleteShader(fs);
        GLint ok = 0;
        GlApi().glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok == 0)
        {
            GLint length = 0;
            GlApi().glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            // The reported length includes the closing zero and may be 0 when there is no log, so
            // at least one byte is kept. The resize below cuts the string at its first zero.
            std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
            GlApi().glGetProgramInfoLog(program, length, nullptr, log.data());
            log.resize(std::strlen(log.c_str()));
            errors = "link: " + log;
            GlApi().glDeleteProgram(program);
            return nullptr;
        }
        // Stored only after a successful link, so a failed program is not kept.
        mProgramCache.Store(text, program);
        return UseNewProgram(program);
    }

    void SetProgram(GpuProgram* program) override
    {
        auto* p = static_cast<GlProgram*>(program);
        // Skips the GL call when the program is already in use. This holds only while mProgram
        // matches GL's current program, which is why UseNewProgram clears it after its own
        // glUseProgram.
        if (p != mProgram)
        {
            mProgram = p;
            GlApi().glUseProgram(p != nullptr ? p->Name() : 0);
        }
    }

private:
    // One vertex buffer slot, in bytes. The buffer is not owned, and null means that the slot
    // feeds no attribute.
    struct Stream
    {
        GlVertexBuffer* buffer = nullptr;
        int offset = 0;
        int stride = 0;
    };

    // Kept binaries live in the user's cache, one folder for the engine.
    static std::string ProgramCacheFolder()
    {
        const std::string cache = GetCacheFolder();
        // Without a cache folder the result is empty; adding the suffix anyway would name a folder
        // at the root of the file system.
        return cache.empty() ? std::string() : cache + "/vost/programs";
    }

    std::unique_ptr<GpuProgram> UseNewProgram(GLuint program)
    {
        // Uniform setters need the program in use.
        GlApi().glUseProgram(program);
        // GL now uses a program that has no wrapper yet, so the recorded one is no longer the
        // current one.
        mProgram = nullptr;
        auto result = std::make_unique<GlProgram>(mShared, program);
        SetProgram(result.get());
        return result;
    }

    // The checks shared by 2D and cube textures: a size from 1 to the GL limit, a known format
    // that is not the depth format, and no compressed format for a render target.
    bool TextureOk(int w, int h, uint32_t usage, PixelFormat format) const
    {
        if (w <= 0 || h <= 0 || w > mCaps.maxTextureSize || h > mCaps.maxTextureSize)
        {
            return false;
        }
        if (format == PixelFormat::Unknown || format == PixelFormat::D24S8)
        {
            return false;
        }
        return (usage & kUsageRenderTarget) == 0 || !IsCompressedFormat(format);
    }

    // Creates the off-screen colour texture from mParams, makes it target 0 and resets the
    // viewport to its full size. Used by the constructor and by Reset. The texture unit that is
    // active ends with no 2D texture bound.
    void MakeBackBuffer()
    {
        // Freed before the new one is made, so that two back buffers need not exist in GPU memory
        // at once.
        mBackBuffer.reset();
        GLuint name = 0;
        GlApi().glGenTextures(1, &name);
        GlApi().glBindTexture(GL_TEXTURE_2D, name);
        // The texture has level 0 alone. Without this limit GL would look for the smaller levels
        // too and treat it as incomplete when sampled with mip maps.
        GlApi().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Sizes below 1 are raised to 1, because the constructor does not check its parameters as
        // Reset does. The storage has no alpha, so blending reads the destination's alpha as 1.
        GlApi().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, std::max(mParams.backBufferWidth, 1),
                     std::max(mParams.backBufferHeight, 1), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        GlApi().glBindTexture(GL_TEXTURE_2D, 0);
        mBackBuffer = std::make_unique<GlSurface>(mShared, std::max(mParams.backBufferWidth, 1),
                                                  std::max(mParams.backBufferHeight, 1),
                                                  PixelFormat::X8R8G8B8, name, 0, true, nullptr);
        mTargets[0] = mBackBuffer.get();
        mTargetDirty = true;
        SetViewport({0, 0, mBackBuffer->GetWidth(), mBackBuffer->GetHeight(), 0.0f, 1.0f});
    }

    // Sends the recorded targets to mFbo if they changed since the last call. Empty slots attach
    // texture 0, which detaches whatever was there before.
    void BindTargets()
    {
        if (!mTargetDirty)
        {
            return;
        }
        mTargetDirty = false;
        GlApi().glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        GLenum buffers[4];
        int count = 0;
        for (int i = 0; i < 4; ++i)
        {
            GLuint tex = mTargets[i] != nullptr ? mTargets[i]->UseTexture() : 0;
            GlApi().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i),
                                   GL_TEXTURE_2D, tex, 0);
            buffers[i] = tex != 0 ? GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i) : GL_NONE;
            if (tex != 0)
            {
                // Keeps the highest used slot plus one, not the number of targets, so gaps keep
                // their place. Targets in slots 0 and 2 give a count of 3 with GL_NONE in the
                // middle, and fragment output 2 still reaches slot 2.
                count = i + 1;
            }
        }
        // With no colour target at all, one GL_NONE entry is passed, which turns colour output
        // off.
        GlApi().glDrawBuffers(std::max(count, 1), buffers);
        GlApi().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  mDepth != nullptr ? mDepth->Renderbuffer() : 0);
    }

    // Called after each clear and draw. It tells the texture that owns a target that its content
    // is new, which is how SetTexture learns that the mip maps need rebuilding. Surfaces with no
    // owner are skipped.
    void MarkRendered()
    {
        for (GlSurface* t : mTargets)
        {
            if (t != nullptr && t->Owner() != nullptr)
            {
                t->Owner()->MarkRendered();
            }
        }
    }

    // Sends one recorded state to GL without comparing it first. The constructor uses this to send
    // the defaults, and Clear to restore the write masks.
    void ApplyState(RenderState state)
    {
        uint32_t v = mStates[static_cast<int>(state)];
        switch (state)
        {
            case RenderState::Lighting:
                break; // no fixed-function lighting in GL 3.3 core
            case RenderState::CullMode:
                // Targets are drawn upside down (see the banner), which turns the
                // on-screen winding around: clockwise on screen is GL's front.
                if (v == static_cast<uint32_t>(CullMode::None))
                {
                    GlApi().glDisable(GL_CULL_FACE);
                }
                else
                {
                    GlApi().glEnable(GL_CULL_FACE);
                    // Culling clockwise triangles therefore removes GL's front faces, and any
                    // other value apart from None removes the back faces. Changing glFrontFace or
                    // the flip in the vertex programs would swap the two.
                    GlApi().glCullFace(v == static_cast<uint32_t>(CullMode::Clockwise) ? GL_FRONT : GL_BACK);
                }
                break;
            case RenderState::ZEnable:
                v != 0 ? GlApi().glEnable(GL_DEPTH_TEST) : GlApi().glDisable(GL_DEPTH_TEST);
                break;
            case RenderState::ZWriteEnable:
                GlApi().glDepthMask(v != 0 ? GL_TRUE : GL_FALSE);
                break;
            case RenderState::ZFunc:
                GlApi().glDepthFunc(CompareGl(v));
                break;
            case RenderState::AlphaBlendEnable:
                v != 0 ? GlApi().glEnable(GL_BLEND) : GlApi().glDisable(GL_BLEND);
                break;
            case RenderState::SrcBlend:
            case RenderState::DestBlend:
                // GL takes both factors in one call, so a change of either sends both, the other
                // one from the recorded states.
                GlApi().glBlendFunc(BlendFactorGl(mStates[static_cast<int>(RenderState::SrcBlend)]),
                            BlendFactorGl(mStates[static_cast<int>(RenderState::DestBlend)]));
                break;
            case RenderState::BlendOp:
                GlApi().glBlendEquation(BlendOpGl(v));
                break;
            case RenderState::ColorWriteEnable:
                GlApi().glColorMask((v & kWriteRed) != 0, (v & kWriteGreen) != 0, (v & kWriteBlue) != 0,
                            (v & kWriteAlpha) != 0);
                break;
            case RenderState::Count:
                break;
        }
    }

    // Sends the settings of changed samplers to their sampler objects. It must run before a draw,
    // since SetSamplerState only records.
    void ApplySamplers()
    {
        for (int i = 0; i < kMaxSamplers; ++i)
        {
            if (!mSamplerDirty[i])
            {
                continue;
            }
            mSamplerDirty[i] = false;
            const uint32_t* s = mSamplerStates[i];
            // Any filter other than Linear counts as nearest here, for shrinking and for enlarging
            // alike.
            bool minLinear =
                s[static_cast<int>(SamplerState::MinFilter)] == static_cast<uint32_t>(TextureFilter::Linear);
            bool magLinear =
                s[static_cast<int>(SamplerState::MagFilter)] == static_cast<uint32_t>(TextureFilter::Linear);
            uint32_t mip = s[static_cast<int>(SamplerState::MipFilter)];
            GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
            // GL folds the mip filter into the minifying filter: the first word is the filter
            // within a level, the last the choice between levels. Linear with mip Point gives
            // GL_LINEAR_MIPMAP_NEAREST. Any mip value other than Point or Linear keeps the plain
            // filter, which reads the base level only.
            if (mip == static_cast<uint32_t>(TextureFilter::Point))
            {
                minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            }
            else if (mip == static_cast<uint32_t>(TextureFilter::Linear))
            {
                minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
            }
            GLuint name = mSamplerNames[i];
            GlApi().glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
            GlApi().glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
            GlApi().glSamplerParameteri(name, GL_TEXTURE_WRAP_S,
                                static_cast<GLint>(AddressGl(s[static_cast<int>(SamplerState::AddressU)])));
            GlApi().glSamplerParameteri(name, GL_TEXTURE_WRAP_T,
                                static_cast<GLint>(AddressGl(s[static_cast<int>(SamplerState::AddressV)])));
            GlApi().glSamplerParameteri(name, GL_TEXTURE_WRAP_R,
                                static_cast<GLint>(AddressGl(s[static_cast<int>(SamplerState::AddressW)])));
        }
    }

    // Rebuilds the attribute set-up when the declaration or a stream has changed. It walks the
    // declared elements, points each at its stream's buffer, and then switches attribute arrays on
    // or off to match.
    void ApplyAttributes()
    {
        if (!mAttributesDirty)
        {
            return;
        }
        mAttributesDirty = false;
        bool used[kVertexAttributeCount] = {};
        if (mDeclaration != nullptr)
        {
            for (const VertexElement& e : mDeclaration->GetElements())
            {
                const Stream& s = mStreams[e.stream];
                int loc = VertexAttributeLocation(e.usage, e.usageIndex);
                // An element whose stream has no buffer, or whose usage has no location, is left
                // out. Its array ends up disabled, and the shader reads GL's constant attribute
                // value instead.
                if (s.buffer == nullptr || loc < 0)
                {
                    continue;
                }
                // glVertexAttribPointer remembers the buffer bound at the time of the call, so the
                // bind must come first for each element.
                GlApi().glBindBuffer(GL_ARRAY_BUFFER, s.buffer->Name());
                const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(s.offset));
                GLuint l = static_cast<GLuint>(loc);
                switch (e.type)
                {
                    case VertexType::Float1:
                    case VertexType::Float2:
                    case VertexType::Float3:
                    case VertexType::Float4:
                        // The component count is the enumerator's value plus one, so Float1 to
                        // Float4 must keep the values 0 to 3.
                        GlApi().glVertexAttribPointer(l, static_cast<int>(e.type) + 1, GL_FLOAT, GL_FALSE, s.stride,
                                              offset);
                        break;
                    case VertexType::Color:
                        // Bytes B, G, R, A arrive as (R, G, B, A).
                        GlApi().glVertexAttribPointer(l, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s.stride, offset);
                        break;
                    case VertexType::UByte4:
                        // Not normalised: a byte of 200 reaches the shader as 200.0. UByte4N below
                        // scales to the range 0 to 1, so 255 becomes 1.0.
                        GlApi().glVertexAttribPointer(l, 4, GL_UNSIGNED_BYTE, GL_FALSE, s.stride, offset);
                        break;
                    case VertexType::UByte4N:
                        GlApi().glVertexAttribPointer(l, 4, GL_UNSIGNED_BYTE, GL_TRUE, s.stride, offset);
                        break;
                }
                used[loc] = true;
            }
        }
        for (int loc = 0; loc < kVertexAttributeCount; ++loc)
        {
            // Compared with what was last sent, so an array stays enabled between declarations
            // that share it. Arrays that the new declaration lacks must be disabled, or GL would
            // go on reading their old buffers.
            if (used[loc] != mEnabled[loc])
            {
                used[loc] ? GlApi().glEnableVertexAttribArray(static_cast<GLuint>(loc))
                          : GlApi().glDisableVertexAttribArray(static_cast<GLuint>(loc));
                mEnabled[loc] = used[loc];
            }
        }
    }

    // Sends all pending state before a draw; false when no program is set, and then nothing has
    // been sent.
    bool PrepareDraw()
    {
        if (mProgram == nullptr)
        {
            return false;
        }
        BindTargets();
        ApplySamplers();
        ApplyAttributes();
        // The flip and half-pixel shift added to the vertex programs depend on the target area, so
        // the size is passed on before each draw. SetProgram has already made this program the
        // current one.
        mProgram->SetViewportSize(mViewport.width, mViewport.height);
        return true;
    }

    static GLenum Mode(PrimitiveType type)
    {
        switch (type)
        {
            case PrimitiveType::PointList:
                return GL_POINTS;
            case PrimitiveType::LineList:
                return GL_LINES;
            case PrimitiveType::TriangleList:
                return GL_TRIANGLES;
            case PrimitiveType::TriangleStrip:
                return GL_TRIANGLE_STRIP;
        }
        return GL_TRIANGLES;
    }

    // Turns a primitive count into a vertex count. Two triangles need 6 vertices as a list but 4
    // as a strip, where each triangle after the first adds one. A strip of 0 still gives 2, so
    // callers test the primitive count themselves.
    static int VertexCount(PrimitiveType type, int primitives)
    {
        switch (type)
        {
            case PrimitiveType::PointList:
                return primitives;
            case PrimitiveType::LineList:
                return primitives * 2;
            case PrimitiveType::TriangleList:
                return primitives * 3;
            case PrimitiveType::TriangleStrip:
                return primitives + 2;
        }
        return 0;
    }

    // Returns the shader, or 0 with errors set to the stage name and the compiler's log. A failed
    // shader is deleted here, so the caller has only earlier ones to free.
    static GLuint Compile(GLenum kind, const std::string& source, const char* name, std::string& errors)
    {
        GLuint shader = GlApi().glCreateShader(kind);
        const char* text = source.c_str();
        GLint length = static_cast<GLint>(source.size());
        GlApi().glShaderSource(shader, 1, &text, &length);
        GlApi().glCompileShader(shader);
        GLint ok = 0;
        GlApi().glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok == 0)
        {
            errors = std::string(name) + ": " + ShaderLog(shader);
            GlApi().glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    // Not owned. The window must outlive the device, whose destructor still uses it to change the
    // current context.
    SdlWindow& mWindow;
    SDL_GLContext mContext;
    PresentParams mParams;
    GraphicsCaps mCaps;
    GlSharedRef mShared;
    GlProgramCache mProgramCache;
    GLuint mVao = 0;
    GLuint mFbo = 0;
    // A second framebuffer for Present and ReadPixels, so that reading a surface does not disturb
    // the attachments of mFbo.
    GLuint mReadFbo = 0;
    GLuint mSamplerNames[kMaxSamplers] = {};
    // The wanted values, which may be ahead of GL until ApplySamplers has run for a sampler marked
    // dirty.
    uint32_t mSamplerStates[kMaxSamplers][static_cast<int>(SamplerState::Count)] = {};
    bool mSamplerDirty[kMaxSamplers] = {};
    GlTexture* mBound[kMaxSamplers] = {};
    // The GL binding point last used on each unit, 0 when none. It is kept apart from mBound
    // because that pointer may already be cleared when the old binding point has to be emptied.
    GLenum mBoundTarget[kMaxSamplers] = {};
    uint32_t mStates[static_cast<int>(RenderState::Count)] = {};
    std::unique_ptr<GlSurface> mBackBuffer;
    // Not owned. Slot 0 normally points at the back buffer or at a surface set by the caller.
    GlSurface* mTargets[4] = {};
    GlSurface* mDepth = nullptr;
    bool mTargetDirty = true;
    Viewport mViewport;
    GlDeclaration* mDeclaration = nullptr;
    Stream mStreams[kMaxStreams];
    bool mAttributesDirty = true;
    // What GL currently has enabled, not what is wanted; ApplyAttributes alone changes it,
    // together with the GL calls.
    bool mEnabled[kVertexAttributeCount] = {};
    GlIndexBuffer* mIndices = nullptr;
    GlProgram* mProgram = nullptr;
};
} // namespace

// The context must be current on the calling thread, and it passes to the device, which deletes
// it. The window stays with the caller.
std::unique_ptr<GraphicsDevice> MakeGlGraphicsDevice(SdlWindow& window, SDL_GLContext context,
                                                     const PresentParams& params)
{
    return std::make_unique<GlGraphicsDevice>(window, context, params);
}

} // namespace platform
