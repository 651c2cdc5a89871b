// Helpers of the graphics family's plain types.
#include "platform/GraphicsDevice.h"

#include <algorithm>

namespace platform
{

// Answers questions about the plain graphics values: storage sizes, mip level counts and slots,
// lock ranges, default states and names. FormatRowPitch and FormatRowCount share one notion of a
// unit, so their product is the size of a tightly packed level. Input that fits no case gives a
// marker such as 0, -1, false or "?". Only SetRendererDefaultStates acts on a device. The range
// test in IsCompressedFormat relies on the enum keeping the DXT kinds together, from Dxt1 to Dxt5.
bool IsCompressedFormat(PixelFormat format)
{
    return format >= PixelFormat::Dxt1 && format <= PixelFormat::Dxt5;
}

// A unit is one pixel, or one 4x4 block for the DXT kinds. A Dxt1 block is half the size of the
// others because it has no separate alpha part. Unknown gives 0, which also makes its row pitch 0.
int FormatUnitBytes(PixelFormat format)
{
    switch (format)
    {
        case PixelFormat::X8R8G8B8:
        case PixelFormat::A8R8G8B8:
        case PixelFormat::D24S8:
            return 4;
        case PixelFormat::A16B16G16R16F:
            return 8;
        case PixelFormat::A32B32G32R32F:
            return 16;
        case PixelFormat::R16F:
            return 2;
        case PixelFormat::Dxt1:
            return 8;
        case PixelFormat::Dxt2:
        case PixelFormat::Dxt3:
        case PixelFormat::Dxt4:
        case PixelFormat::Dxt5:
            return 16;
        case PixelFormat::Unknown:
            break;
    }
    return 0;
}

// No padding is added. Width 5 takes 20 bytes in A8R8G8B8 and, as two blocks, 16 bytes in Dxt1. A
// compressed row is at least one block long.
int FormatRowPitch(PixelFormat format, int width)
{
    if (IsCompressedFormat(format))
    {
        return std::max(1, (width + 3) / 4) * FormatUnitBytes(format);
    }
    return width * FormatUnitBytes(format);
}

// Counts rows of blocks for DXT kinds, so height 6 gives 2, and pixel rows for the rest.
int FormatRowCount(PixelFormat format, int height)
{
    return IsCompressedFormat(format) ? std::max(1, (height + 3) / 4) : height;
}

// Zero or a negative `levels` asks for the whole chain, and a larger number than the chain has is
// cut to it. With kUsageAutoGenMipmap the requested number is ignored.
int TextureLevelCount(int width, int height, int levels, uint32_t usage)
{
    if ((usage & kUsageAutoGenMipmap) != 0)
    {
        return 1;
    }
    int full = 1;
    // The longer side decides, halved and rounded down to 1: 256 x 64 has 9 levels, and 5 x 5 has
    // 3 (5, 2, 1).
    for (int side = std::max(width, height); side > 1; side /= 2)
    {
        ++full;
    }
    return levels <= 0 ? full : std::min(levels, full);
}

// Index into a flat array that holds all levels of one face before those of the next. With 9
// levels, level 2 of the face with value 2 is slot 20. A texture that is no cube accepts only the
// face with value 0.
int TextureLevelSlot(int level, CubeFace face, int levelCount, bool cube)
{
    const int f = static_cast<int>(face);
    if (level < 0 || level >= levelCount || f < 0 || f >= (cube ? 6 : 1))
    {
        return -1;
    }
    return f * levelCount + level;
}

// Replaces a count of 0 with the rest of the buffer, so the caller's variable changes: length 100
// and first 40 give 60. First equal to length passes the first test but is refused at the end,
// since nothing is left to lock.
bool ResolveLockRange(int length, int first, int& count)
{
    if (first < 0 || first > length || count < 0)
    {
        return false;
    }
    if (count == 0)
    {
        count = length - first;
    }
    // Compared by subtraction because first + count could overflow an int, while length - first
    // cannot once first is known to lie within 0 and length.
    return count > 0 && count <= length - first;
}

// A state without a case, such as ZEnable or BlendOp, starts at 0. These values differ from what
// SetRendererDefaultStates applies: here lighting is on and the other winding is culled.
uint32_t DefaultRenderState(RenderState state)
{
    switch (state)
    {
        case RenderState::Lighting:
        case RenderState::ZWriteEnable:
            return 1;
        case RenderState::CullMode:
            return static_cast<uint32_t>(CullMode::CounterClockwise);
        case RenderState::ZFunc:
            return static_cast<uint32_t>(CompareFunc::LessEqual);
        case RenderState::SrcBlend:
            return static_cast<uint32_t>(BlendFactor::One);
        case RenderState::DestBlend:
            return static_cast<uint32_t>(BlendFactor::Zero);
        case RenderState::ColorWriteEnable:
            return kWriteAll;
        default:
            return 0;
    }
}

// The mip filter and the address modes start at 0.
uint32_t DefaultSamplerState(SamplerState state)
{
    switch (state)
    {
        case SamplerState::MinFilter:
        case SamplerState::MagFilter:
            return static_cast<uint32_t>(TextureFilter::Point);
        default:
            return 0;
    }
}

// Returns a string literal, as the other name functions do, so the caller may keep the pointer and
// must not free it. A value outside the enum reaches the "?" at the end.
const char* FormatName(PixelFormat format)
{
    switch (format)
    {
        case PixelFormat::Unknown:
            return "Unknown";
        case PixelFormat::X8R8G8B8:
            return "X8R8G8B8";
        case PixelFormat::A8R8G8B8:
            return "A8R8G8B8";
        case PixelFormat::A16B16G16R16F:
            return "A16B16G16R16F";
        case PixelFormat::A32B32G32R32F:
            return "A32B32G32R32F";
        case PixelFormat::R16F:
            return "R16F";
        case PixelFormat::Dxt1:
            return "DXT1";
        case PixelFormat::Dxt2:
            return "DXT2";
        case PixelFormat::Dxt3:
            return "DXT3";
        case PixelFormat::Dxt4:
            return "DXT4";
        case PixelFormat::Dxt5:
            return "DXT5";
        case PixelFormat::D24S8:
            return "D24S8";
    }
    return "?";
}

const char* DeviceStatusName(DeviceStatus status)
{
    switch (status)
    {
        case DeviceStatus::Ok:
            return "Ok";
        case DeviceStatus::Lost:
            return "Lost";
        case DeviceStatus::NotReset:
            return "NotReset";
        case DeviceStatus::InternalError:
            return "InternalError";
    }
    return "?";
}

const char* DeviceCheckName(DeviceCheck check)
{
    switch (check)
    {
        case DeviceCheck::DeviceType:
            return "DeviceType";
        case DeviceCheck::DepthStencilFormat:
            return "DepthStencilFormat";
        case DeviceCheck::FormatConversion:
            return "FormatConversion";
        case DeviceCheck::MultiSampleType:
            return "MultiSampleType";
        case DeviceCheck::DepthStencilMatch:
            return "DepthStencilMatch";
    }
    return "?";
}

// Adds up to offsets and strides: Float3, Color and Float2 packed together take 12 + 4 + 8 = 24
// bytes.
int VertexTypeBytes(VertexType type)
{
    switch (type)
    {
        case VertexType::Float1:
            return 4;
        case VertexType::Float2:
            return 8;
        case VertexType::Float3:
            return 12;
        case VertexType::Float4:
            return 16;
        case VertexType::Color:
        case VertexType::UByte4:
        case VertexType::UByte4N:
            return 4;
    }
    return 0;
}

// Count is the end marker of the enum and no state, so it shares the "?" of unknown values.
const char* RenderStateName(RenderState state)
{
    switch (state)
    {
        case RenderState::Lighting:
            return "Lighting";
        case RenderState::CullMode:
            return "CullMode";
        case RenderState::ZEnable:
            return "ZEnable";
        case RenderState::ZWriteEnable:
            return "ZWriteEnable";
        case RenderState::ZFunc:
            return "ZFunc";
        case RenderState::AlphaBlendEnable:
            return "AlphaBlendEnable";
        case RenderState::SrcBlend:
            return "SrcBlend";
        case RenderState::DestBlend:
            return "DestBlend";
        case RenderState::BlendOp:
            return "BlendOp";
        case RenderState::ColorWriteEnable:
            return "ColorWriteEnable";
        case RenderState::Count:
            break;
    }
    return "?";
}

const char* SamplerStateName(SamplerState state)
{
    switch (state)
    {
        case SamplerState::MinFilter:
            return "MinFilter";
        case SamplerState::MagFilter:
            return "MagFilter";
        case SamplerState::MipFilter:
            return "MipFilter";
        case SamplerState::AddressU:
            return "AddressU";
        case SamplerState::AddressV:
            return "AddressV";
        case SamplerState::AddressW:
            return "AddressW";
        case SamplerState::Count:
            break;
    }
    return "?";
}

// Sets just these six states; others, such as ZWriteEnable and ZFunc, keep what the device holds,
// so this is no full reset of a device already in use. The blend factors are set although blending
// is off, so that switching on AlphaBlendEnable alone gives ordinary alpha blending.
void SetRendererDefaultStates(GraphicsDevice& device)
{
    device.SetRenderState(RenderState::Lighting, 0);
    device.SetRenderState(RenderState::CullMode, static_cast<uint32_t>(CullMode::Clockwise));
    device.SetRenderState(RenderState::ZEnable, 1);
    device.SetRenderState(RenderState::AlphaBlendEnable, 0);
    device.SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(BlendFactor::SrcAlpha));
    device.SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(BlendFactor::InvSrcAlpha));
}

} // namespace platform
