// The effect of every backend: parameters kept in memory, passes compiled
// into device programs, states and textures applied through the device.
// Internal to the platform layer; devices build their effects with it.
#pragma once

#include "platform/EffectBuild.h"
#include "platform/GraphicsDevice.h"

namespace platform
{

// Parses the text, compiles every pass with the device and returns the
// effect; null with the parser's or compiler's text in errors. With a
// `failed` sink each pass is compiled when it is first begun instead; a pass
// that does not compile is not begun and tells the sink once.
std::unique_ptr<Effect> BuildEffect(GraphicsDevice& device, const char* text, size_t length,
                                    std::string& errors, EffectBuildFailed failed = nullptr);

// Attribute locations of the vertex inputs an effect's GLSL declares by name
// (inPosition, inNormal, inTangent, inBinormal, inColor, inTexCoord0-7,
// inBlendIndices, inBlendWeight); -1 for a usage index out of range.
int VertexAttributeLocation(VertexUsage usage, int usageIndex);
// True for 1..kMaxStreams elements, each on a stream below kMaxStreams with
// an attribute location; what every backend's CreateVertexDeclaration accepts.
bool IsValidVertexDeclaration(const VertexElement* elements, int count);
const char* VertexAttributeName(int location);
constexpr int kVertexAttributeCount = 15;

} // namespace platform
