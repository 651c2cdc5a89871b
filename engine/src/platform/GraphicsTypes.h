// Plain types of the graphics family: formats, states, descriptors, results.
//
// The renderer's conventions hold at this interface: row vectors with
// row-major matrices, depth from 0 to 1, pixel centres on integer
// coordinates, texture and target origin at the top-left, colours as packed
// ARGB words and as blue, green, red, alpha bytes in memory. Backends convert.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

enum class PixelFormat
{
    Unknown,
    X8R8G8B8,      // 4 bytes: B, G, R, unused
    A8R8G8B8,      // 4 bytes: B, G, R, A
    A16B16G16R16F, // 4 half floats: R, G, B, A
    A32B32G32R32F, // 4 floats: R, G, B, A
    R16F,          // 1 half float
    Dxt1,          // 4x4 blocks of 8 bytes
    Dxt2,          // 4x4 blocks of 16 bytes, premultiplied alpha
    Dxt3,
    Dxt4,
    Dxt5,
    D24S8, // depth-stencil only
};

bool IsCompressedFormat(PixelFormat format);
// Bytes per pixel, or per 4x4 block of a compressed format; 0 for Unknown.
int FormatUnitBytes(PixelFormat format);
// Bytes of one row of a level of the given width (a row of blocks when compressed).
int FormatRowPitch(PixelFormat format, int width);
// Rows of a level of the given height (rows of blocks when compressed).
int FormatRowCount(PixelFormat format, int height);
const char* FormatName(PixelFormat format);

// Results of the device's health test and of present.
enum class DeviceStatus
{
    Ok,
    Lost,          // lost, cannot be reset yet
    NotReset,      // lost, can be reset now
    InternalError, // the driver failed
};
const char* DeviceStatusName(DeviceStatus status);

// What the renderer checks before it creates a device.
struct GraphicsCaps
{
    bool hardwareVertexProcessing = true;
    bool mrtIndependentBitDepths = true;
    bool mrtPostPixelShaderBlending = true;
    int vertexShaderMajor = 3;
    int vertexShaderMinor = 0;
    int pixelShaderMajor = 3;
    int pixelShaderMinor = 0;
    bool presentIntervalImmediate = true;
    bool presentIntervalOne = true;
    bool texturePow2 = false;               // textures must have power-of-two sides
    bool textureNonPow2Conditional = false; // ... except under conditions
    bool textureSquareOnly = false;
    bool autoGenMipmaps = true;
    int maxTextureSize = 4096;
    int maxSimultaneousTargets = 4;
    bool compressedTextures = true; // DXT formats decoded by the hardware
};

struct PresentParams
{
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    PixelFormat backBufferFormat = PixelFormat::X8R8G8B8;
    bool windowed = true;
    bool vsync = true; // presentation interval one; false: immediate
};

enum class VertexProcessing
{
    Hardware,
    Software,
};

// Lines of the device checks the renderer runs before creation.
enum class DeviceCheck
{
    DeviceType,         // display and back-buffer format, windowed or not
    DepthStencilFormat, // a format usable as a depth-stencil surface
    FormatConversion,   // one format presented as another
    MultiSampleType,    // no multisampling in a format
    DepthStencilMatch,  // a target format with a depth-stencil format
};
const char* DeviceCheckName(DeviceCheck check);

enum class Pool
{
    Managed, // survives resets
    Default, // the renderer re-creates it after a reset
};

enum TextureUsage : uint32_t
{
    kUsageNone = 0,
    kUsageRenderTarget = 1,
    kUsageAutoGenMipmap = 2,
    kUsageDynamic = 4,
};

enum class CubeFace
{
    PositiveX,
    NegativeX,
    PositiveY,
    NegativeY,
    PositiveZ,
    NegativeZ,
};

// Memory of a locked texture level: rows are `pitch` bytes apart (rows of
// blocks for compressed formats).
struct LockedRect
{
    uint8_t* bits = nullptr;
    int pitch = 0;
};

// Bookkeeping every backend's resources share, so that all of them accept
// and refuse the same requests.
//
// Levels a texture gets: one with automatic mipmaps; else the asked count,
// at most the whole chain down to 1x1 (0 or less: the whole chain).
int TextureLevelCount(int width, int height, int levels, uint32_t usage);
// Where (level, face) stands among a texture's levels, face by face; -1 for a
// level outside 0..levelCount-1 or a face other than PositiveX of a flat texture.
int TextureLevelSlot(int level, CubeFace face, int levelCount, bool cube);
// A lock of `count` units from `first` in a resource of `length` units;
// a count of 0 means up to the end. False when the range is empty or not
// inside the resource; on success `count` holds the resolved count.
bool ResolveLockRange(int length, int first, int& count);

enum ClearFlags : uint32_t
{
    kClearTarget = 1,
    kClearDepth = 2,
    kClearStencil = 4,
};

// In pixels of the bound target, from its top-left corner.
struct Viewport
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
    bool operator==(const Viewport&) const = default;
};

enum class PrimitiveType
{
    PointList,
    LineList,
    TriangleList,
    TriangleStrip,
};

// Vertex elements: one per stream, never interleaved.
enum class VertexType
{
    Float1,
    Float2,
    Float3,
    Float4,
    Color,   // 4 bytes B, G, R, A read as (R, G, B, A) in 0..1
    UByte4,  // 4 bytes read as integers in floats
    UByte4N, // 4 bytes read as 0..1
};
int VertexTypeBytes(VertexType type);

enum class VertexUsage
{
    Position,
    Normal,
    Tangent,
    Binormal,
    Color,
    TexCoord, // usage index 0-7
    BlendIndices,
    BlendWeight,
};

struct VertexElement
{
    int stream = 0;
    VertexType type = VertexType::Float3;
    VertexUsage usage = VertexUsage::Position;
    int usageIndex = 0;
};

constexpr int kMaxStreams = 16;
constexpr int kMaxSamplers = 16;

// Render states with their value enums.
enum class RenderState
{
    Lighting,         // bool (no fixed-function lighting here; kept for the record)
    CullMode,         // CullMode
    ZEnable,          // bool: depth test
    ZWriteEnable,     // bool
    ZFunc,            // CompareFunc
    AlphaBlendEnable, // bool
    SrcBlend,         // BlendFactor
    DestBlend,        // BlendFactor
    BlendOp,          // BlendOp
    ColorWriteEnable, // mask of ColorWriteBits
    Count,
};
const char* RenderStateName(RenderState state);

enum class CullMode : uint32_t
{
    None,
    Clockwise,        // triangles wound clockwise on screen are not drawn
    CounterClockwise, // likewise counter-clockwise
};

enum class CompareFunc : uint32_t
{
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always,
};

enum class BlendFactor : uint32_t
{
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
};

enum class BlendOp : uint32_t
{
    Add,
    Subtract,
    RevSubtract,
    Min,
    Max,
};

enum ColorWriteBits : uint32_t
{
    kWriteRed = 1,
    kWriteGreen = 2,
    kWriteBlue = 4,
    kWriteAlpha = 8,
    kWriteAll = 15,
};

enum class SamplerState
{
    MinFilter, // TextureFilter
    MagFilter, // TextureFilter
    MipFilter, // TextureFilter (None: no mip maps)
    AddressU,  // TextureAddress
    AddressV,
    AddressW,
    Count,
};
const char* SamplerStateName(SamplerState state);

enum class TextureFilter : uint32_t
{
    None,
    Point,
    Linear,
};

enum class TextureAddress : uint32_t
{
    Wrap,
    Mirror,
    Clamp,
};

// The values a device starts with, the same on every backend; 0 for any
// state not named (and for Count).
uint32_t DefaultRenderState(RenderState state);
uint32_t DefaultSamplerState(SamplerState state);

// A row-major 4x4 matrix; row vectors multiply from the left.
struct Matrix4
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct Vector4
{
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
};

} // namespace platform
