// The null backend's graphics system and device, for tests.
//
// Every device call is recorded as one line of text ("Clear 7 ff000000 1 0");
// the device keeps the newest calls, between kCallLogLimit and twice that.
// Resources keep their bytes in memory: a cleared target reads back in its
// clear colour, a locked texture keeps what was written. Tests can make the
// system lack capabilities or fail checks, and the device lose itself or
// fail resets, so the renderer's recovery paths run without a GPU.
#pragma once

#include "platform/GraphicsSystem.h"

#include <set>

namespace platform
{

class NullGraphicsDevice;

class NullGraphicsSystem : public GraphicsSystem
{
public:
    NullGraphicsSystem();

    bool GetCaps(GraphicsCaps& out) override;
    std::vector<DisplayMode> GetDisplayModes(PixelFormat format) override;
    bool Check(DeviceCheck check, PixelFormat first, PixelFormat second, bool windowed) override;
    std::unique_ptr<GraphicsDevice> CreateDevice(Window& window, VertexProcessing processing,
                                                 const PresentParams& params, std::string& error) override;

    // --- test controls ---
    GraphicsCaps& Caps() { return mCaps; }
    void FailCaps(bool fail) { mFailCaps = fail; }
    void SetDisplayModes(const std::vector<DisplayMode>& modes) { mModes = modes; }
    void FailCheck(DeviceCheck check) { mFailedChecks.insert(check); }
    void FailCreateDevice(bool fail) { mFailCreate = fail; }
    const std::vector<std::string>& GetCalls() const { return mCalls; }

private:
    GraphicsCaps mCaps;
    bool mFailCaps = false;
    bool mFailCreate = false;
    std::vector<DisplayMode> mModes;
    std::set<DeviceCheck> mFailedChecks;
    std::vector<std::string> mCalls;
};

class NullGraphicsDevice : public GraphicsDevice
{
public:
    NullGraphicsDevice(const GraphicsCaps& caps, const PresentParams& params, VertexProcessing processing);
    ~NullGraphicsDevice() override;

    const GraphicsCaps& GetCaps() const override { return mCaps; }
    const PresentParams& GetPresentParams() const override { return mParams; }
    DeviceStatus TestCooperativeLevel() override;
    bool Reset(const PresentParams& params) override;
    void BeginScene() override;
    void EndScene() override;
    DeviceStatus Present() override;
    DeviceStatus WaitForGpu() override;
    std::unique_ptr<GraphicsTexture> CreateTexture(int width, int height, int levels, uint32_t usage,
                                                   PixelFormat format, Pool pool) override;
    std::unique_ptr<GraphicsTexture> CreateCubeTexture(int edge, int levels, uint32_t usage,
                                                       PixelFormat format, Pool pool) override;
    std::unique_ptr<GraphicsSurface> CreateDepthStencilSurface(int width, int height,
                                                               PixelFormat format) override;
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(int bytes, bool dynamic) override;
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(int count) override;
    std::unique_ptr<VertexDeclaration> CreateVertexDeclaration(const VertexElement* elements,
                                                               int count) override;
    std::unique_ptr<Effect> CreateEffect(const char* text, size_t length, std::string& errors) override;
    GraphicsSurface* GetBackBuffer() override;
    void SetRenderTarget(int index, GraphicsSurface* surface) override;
    GraphicsSurface* GetRenderTarget(int index) const override;
    void SetDepthStencilSurface(GraphicsSurface* surface) override;
    GraphicsSurface* GetDepthStencilSurface() const override { return mDepth; }
    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() const override { return mViewport; }
    bool ReadPixels(GraphicsSurface* surface, std::vector<uint8_t>& out) override;
    void SetRenderState(RenderState state, uint32_t value) override;
    uint32_t GetRenderState(RenderState state) const override;
    void SetSamplerState(int sampler, SamplerState state, uint32_t value) override;
    uint32_t GetSamplerState(int sampler, SamplerState state) const override;
    void SetTexture(int sampler, GraphicsTexture* texture) override;
    void SetVertexDeclaration(VertexDeclaration* declaration) override;
    void SetStreamSource(int stream, VertexBuffer* buffer, int offset, int stride) override;
    void SetIndices(IndexBuffer* indices) override;
    void DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override;
    void DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int vertexCount,
                              int startIndex, int primitiveCount) override;
    std::unique_ptr<GpuProgram> CreateProgram(const std::string& vertexSource,
                                              const std::string& fragmentSource,
                                              std::string& errors) override;
    void SetProgram(GpuProgram* program) override;

    // --- test controls ---
    // The device is lost: present and the health test report it. With
    // resettable the health test says NotReset (a reset may succeed), else
    // Lost until MakeResettable.
    void LoseDevice(bool resettable = true);
    void MakeResettable();
    void SetInternalError();
    // The next `count` resets fail; the device stays as it was.
    void FailResets(int count) { mFailResets = count; }
    // Program creation fails with this text while it is not empty.
    void FailPrograms(const std::string& errors) { mProgramErrors = errors; }

    // The log keeps at least this many of the newest calls, at most twice as many.
    static constexpr size_t kCallLogLimit = 16384;
    const std::vector<std::string>& GetCalls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }
    // Calls whose text starts with the prefix.
    int CountCalls(const std::string& prefix) const;
    bool IsInScene() const { return mInScene; }
    VertexProcessing GetVertexProcessing() const { return mProcessing; }
    GraphicsTexture* GetTexture(int sampler) const;
    GpuProgram* GetProgram() const { return mProgram; }
    int GetLiveResourceCount() const { return mLive; }

    // Used by the null resources.
    void Record(std::string call);
    void AddLive(int delta) { mLive += delta; }
    // Cleared when the device goes, so late resources do not reach it.
    const std::shared_ptr<NullGraphicsDevice*>& GetLink() const { return mLink; }

private:
    GraphicsCaps mCaps;
    PresentParams mParams;
    VertexProcessing mProcessing;
    DeviceStatus mStatus = DeviceStatus::Ok;
    int mFailResets = 0;
    bool mInScene = false;
    std::string mProgramErrors;
    std::unique_ptr<GraphicsSurface> mBackBuffer;
    GraphicsSurface* mTargets[4] = {};
    GraphicsSurface* mDepth = nullptr;
    Viewport mViewport;
    uint32_t mStates[static_cast<int>(RenderState::Count)] = {};
    uint32_t mSamplers[kMaxSamplers][static_cast<int>(SamplerState::Count)] = {};
    GraphicsTexture* mTextures[kMaxSamplers] = {};
    GpuProgram* mProgram = nullptr;
    std::vector<std::string> mCalls;
    int mLive = 0;
    std::shared_ptr<NullGraphicsDevice*> mLink;
};

} // namespace platform
