// The graphics device: presentation, targets, resources, states and draws.
//
// The calls follow the renderer's model of a device: a scene is begun, drawn
// into render target 0 through a viewport, ended and presented. Coordinates,
// matrices and colours are in the renderer's conventions (GraphicsTypes.h).
// Main thread only.
#pragma once

#include "platform/Effect.h"
#include "platform/GpuProgram.h"
#include "platform/GraphicsResources.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{

class GraphicsDevice
{
public:
    virtual ~GraphicsDevice() = default;

    virtual const GraphicsCaps& GetCaps() const = 0;
    virtual const PresentParams& GetPresentParams() const = 0;

    // Health of the device. Real devices here are never lost.
    virtual DeviceStatus TestCooperativeLevel() = 0;
    // New presentation settings: resizes the back buffer. Resources in the
    // default pool stay valid on these backends, but the renderer re-creates
    // them as it would after a loss. False when the reset failed.
    virtual bool Reset(const PresentParams& params) = 0;

    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    // Shows the back buffer in the window; Lost when the device is lost.
    virtual DeviceStatus Present() = 0;
    // Blocks until the device finished every command given so far.
    virtual DeviceStatus WaitForGpu() = 0;

    // --- resources ---
    // levels 0: the whole mip chain (one level with kUsageAutoGenMipmap).
    virtual std::unique_ptr<GraphicsTexture> CreateTexture(int width, int height, int levels, uint32_t usage,
                                                           PixelFormat format, Pool pool) = 0;
    virtual std::unique_ptr<GraphicsTexture> CreateCubeTexture(int edge, int levels, uint32_t usage,
                                                               PixelFormat format, Pool pool) = 0;
    virtual std::unique_ptr<GraphicsSurface> CreateDepthStencilSurface(int width, int height,
                                                                       PixelFormat format) = 0;
    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(int bytes, bool dynamic) = 0;
    virtual std::unique_ptr<IndexBuffer> CreateIndexBuffer(int count) = 0;
    // Null when an element has a stream outside 0-15 or a usage index out of range.
    virtual std::unique_ptr<VertexDeclaration> CreateVertexDeclaration(const VertexElement* elements,
                                                                       int count) = 0;
    // Compiles effect text; on failure null, with the compiler's text in errors.
    virtual std::unique_ptr<Effect> CreateEffect(const char* text, size_t length, std::string& errors) = 0;

    // --- targets ---
    // The back buffer, owned by the device.
    virtual GraphicsSurface* GetBackBuffer() = 0;
    // Also sets the viewport to the whole target when index is 0.
    virtual void SetRenderTarget(int index, GraphicsSurface* surface) = 0;
    virtual GraphicsSurface* GetRenderTarget(int index) const = 0;
    virtual void SetDepthStencilSurface(GraphicsSurface* surface) = 0;
    virtual GraphicsSurface* GetDepthStencilSurface() const = 0;
    // Clears the viewport of the bound target; colour is packed ARGB.
    virtual void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual Viewport GetViewport() const = 0;
    // Copies a colour surface to memory, rows top first, tightly packed in
    // the surface's format (4 bytes B, G, R, A for the 8-bit formats).
    virtual bool ReadPixels(GraphicsSurface* surface, std::vector<uint8_t>& out) = 0;

    // --- states ---
    virtual void SetRenderState(RenderState state, uint32_t value) = 0;
    virtual uint32_t GetRenderState(RenderState state) const = 0;
    virtual void SetSamplerState(int sampler, SamplerState state, uint32_t value) = 0;
    virtual uint32_t GetSamplerState(int sampler, SamplerState state) const = 0;
    virtual void SetTexture(int sampler, GraphicsTexture* texture) = 0;

    // --- geometry ---
    virtual void SetVertexDeclaration(VertexDeclaration* declaration) = 0;
    virtual void SetStreamSource(int stream, VertexBuffer* buffer, int offset, int stride) = 0;
    virtual void SetIndices(IndexBuffer* indices) = 0;
    virtual void DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) = 0;
    virtual void DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int vertexCount,
                                      int startIndex, int primitiveCount) = 0;

    // --- programs, for effects ---
    virtual std::unique_ptr<GpuProgram> CreateProgram(const std::string& vertexSource,
                                                      const std::string& fragmentSource, std::string& errors) = 0;
    virtual void SetProgram(GpuProgram* program) = 0;
};

// The default render states of the renderer's device.
void SetRendererDefaultStates(GraphicsDevice& device);

} // namespace platform
