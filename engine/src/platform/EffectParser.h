// Reader of our effect text (docs/effects.md) into a plain description.
//
// The text comes from packages, so the reader is bounded: sizes, counts and
// lengths have limits, and every fault gives "line N: ..." text instead of a
// crash. It needs no device.
#pragma once

#include "platform/Effect.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform
{

struct EffectParamSource
{
    std::string name;
    EffectParamClass paramClass = EffectParamClass::Scalar;
    EffectParamType type = EffectParamType::Float;
    int rows = 1;
    int columns = 1;
    int elements = 0;
    bool cube = false;
    std::string structName; // for structures
    std::vector<EffectAnnotation> annotations;
    std::vector<float> initial; // initial values, row by row, element by element
    std::vector<EffectParamSource> members;
};

struct EffectSamplerSource
{
    std::string name;    // the GLSL sampler uniform
    std::string texture; // the texture parameter it reads
    std::vector<std::pair<SamplerState, uint32_t>> states;
};

struct EffectPassSource
{
    std::string name;
    std::vector<EffectAnnotation> annotations;
    std::vector<std::pair<RenderState, uint32_t>> states;
    std::vector<EffectSamplerSource> samplers;
    std::string vertexCode;
    std::string fragmentCode;
    int vertexLine = 0; // line of the code's first line in the effect text
    int fragmentLine = 0;
};

struct EffectTechniqueSource
{
    std::string name;
    std::vector<EffectAnnotation> annotations;
    std::vector<EffectPassSource> passes;
};

struct EffectStructSource
{
    std::string name;
    std::vector<EffectParamSource> members;
};

struct EffectSource
{
    std::vector<EffectStructSource> structs;
    std::vector<EffectParamSource> params;
    std::vector<EffectTechniqueSource> techniques;
};

struct EffectLimits
{
    static constexpr size_t kMaxText = 1 << 20;
    static constexpr size_t kMaxName = 128;
    static constexpr size_t kMaxString = 4096;
    static constexpr int kMaxParams = 512;
    static constexpr int kMaxMembers = 64;
    static constexpr int kMaxAnnotations = 32;
    static constexpr int kMaxElements = 4096;
    static constexpr int kMaxTechniques = 64;
    static constexpr int kMaxPasses = 16;
    static constexpr int kMaxStates = 64;
};

// Reads `length` bytes (a terminating zero byte, if any, ends the text).
// On failure returns false and sets error to "line N: reason".
bool ParseEffectText(const char* text, size_t length, EffectSource& out, std::string& error);

} // namespace platform
