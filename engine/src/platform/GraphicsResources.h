// Resources of a graphics device: surfaces, textures, buffers, declarations.
//
// Every resource belongs to the device that made it and must be destroyed
// before that device. A resource outliving its device only frees memory.
#pragma once

#include "platform/GraphicsTypes.h"

#include <memory>

namespace platform
{

// A 2D image the device can draw into: a texture level used as a render
// target, the back buffer, or a depth-stencil surface.
class GraphicsSurface
{
public:
    virtual ~GraphicsSurface() = default;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual PixelFormat GetFormat() const = 0;
};

class GraphicsTexture
{
public:
    virtual ~GraphicsTexture() = default;
    virtual int GetWidth() const = 0;  // of level 0 (the edge for a cube)
    virtual int GetHeight() const = 0;
    virtual int GetLevelCount() const = 0;
    virtual PixelFormat GetFormat() const = 0;
    virtual bool IsCube() const = 0;
    virtual uint32_t GetUsage() const = 0;

    // Memory of one level (of one face for a cube), rows top first. The
    // contents show once Unlock is called. False for a bad level or face, a
    // level already locked, or a render-target texture.
    virtual bool Lock(int level, LockedRect& out, CubeFace face = CubeFace::PositiveX) = 0;
    virtual void Unlock(int level, CubeFace face = CubeFace::PositiveX) = 0;

    // Level 0 of a render-target texture as a surface owned by the texture;
    // null for other textures and levels.
    virtual GraphicsSurface* GetSurface(int level) = 0;
};

class VertexBuffer
{
public:
    virtual ~VertexBuffer() = default;
    virtual int GetLength() const = 0; // bytes
    virtual bool IsDynamic() const = 0;
    // Write access to `size` bytes at `offset` (size 0: to the end). With
    // discard the old contents are dropped (dynamic buffers). The bytes are
    // used once Unlock is called.
    virtual bool Lock(int offset, int size, uint8_t*& out, bool discard) = 0;
    virtual void Unlock() = 0;
};

// 16-bit indices.
class IndexBuffer
{
public:
    virtual ~IndexBuffer() = default;
    virtual int GetCount() const = 0;
    virtual bool Lock(int first, int count, uint16_t*& out) = 0;
    virtual void Unlock() = 0;
};

class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() = default;
    virtual const std::vector<VertexElement>& GetElements() const = 0;
};

} // namespace platform
