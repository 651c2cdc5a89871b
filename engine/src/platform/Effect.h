// An effect: parameters with annotations, techniques made of passes, each
// pass with its render and sampler states and its programs. Effects are
// compiled from our own effect text (docs/effects.md) by
// GraphicsDevice::CreateEffect.
//
// Matrices are given as the renderer keeps them (row-major, row vectors); the
// GLSL of an effect reads them as `pos * wvpMat`.
#pragma once

#include "platform/GraphicsTypes.h"

#include <string>
#include <vector>

namespace platform
{

class GraphicsTexture;

using EffectHandle = int;
constexpr EffectHandle kNoEffectHandle = -1;

enum class EffectParamClass
{
    Scalar,
    Vector,
    MatrixRows,
    MatrixColumns,
    Object, // textures
    Struct,
};

enum class EffectParamType
{
    Void, // structures
    Bool,
    Int,
    Float,
    String, // annotations only
    Texture,
};

struct EffectAnnotation
{
    std::string name;
    EffectParamClass paramClass = EffectParamClass::Scalar;
    EffectParamType type = EffectParamType::Float;
    std::string text;           // string annotations
    std::vector<float> numbers; // bool (0/1), int and float annotations
};

struct EffectParamDesc
{
    std::string name;
    EffectParamClass paramClass = EffectParamClass::Scalar;
    EffectParamType type = EffectParamType::Float;
    int rows = 1;
    int columns = 1;
    int elements = 0; // 0 for a single value
    bool cube = false; // a cube texture
    std::vector<EffectAnnotation> annotations;
    std::vector<EffectHandle> members; // structures
    EffectHandle parent = kNoEffectHandle;
};

class Effect
{
public:
    virtual ~Effect() = default;

    // Top-level parameters in declaration order.
    virtual int GetParameterCount() const = 0;
    virtual EffectHandle GetParameter(int index) const = 0;
    virtual const EffectParamDesc* GetParameterDesc(EffectHandle handle) const = 0;
    // A top-level parameter, else the first structure member of that name.
    virtual EffectHandle GetParameterByName(const std::string& name) const = 0;
    // Annotation by name, ignoring case; null when absent.
    virtual const EffectAnnotation* FindAnnotation(EffectHandle handle, const std::string& name) const = 0;

    virtual int GetTechniqueCount() const = 0;
    virtual EffectHandle GetTechnique(int index) const = 0;
    virtual EffectHandle GetTechniqueByName(const std::string& name) const = 0;
    virtual const std::string* GetTechniqueName(EffectHandle technique) const = 0;
    virtual bool SetTechnique(EffectHandle technique) = 0;
    virtual EffectHandle GetCurrentTechnique() const = 0;

    // Starts the current technique; passes receives its pass count. The
    // device state is not saved.
    virtual bool Begin(int& passes) = 0;
    // Applies the pass's states and programs and every parameter.
    virtual bool BeginPass(int pass) = 0;
    // Sends the parameters changed since BeginPass to the device.
    virtual void CommitChanges() = 0;
    virtual void EndPass() = 0;
    virtual void End() = 0;

    // Setters. False for no such parameter or a type that does not fit.
    virtual bool SetBool(EffectHandle handle, bool value) = 0;
    virtual bool SetBoolArray(EffectHandle handle, const bool* values, int count) = 0;
    virtual bool SetInt(EffectHandle handle, int value) = 0;
    virtual bool SetIntArray(EffectHandle handle, const int* values, int count) = 0;
    virtual bool SetFloat(EffectHandle handle, float value) = 0;
    virtual bool SetFloatArray(EffectHandle handle, const float* values, int count) = 0;
    virtual bool SetVector(EffectHandle handle, const Vector4& value) = 0;
    virtual bool SetVectorArray(EffectHandle handle, const Vector4* values, int count) = 0;
    virtual bool SetMatrix(EffectHandle handle, const Matrix4& value) = 0;
    virtual bool SetMatrixArray(EffectHandle handle, const Matrix4* values, int count) = 0;
    // Null unbinds. The texture must outlive its use by the effect.
    virtual bool SetTexture(EffectHandle handle, GraphicsTexture* texture) = 0;
    virtual GraphicsTexture* GetTexture(EffectHandle handle) const = 0;
    virtual bool GetFloatArray(EffectHandle handle, float* out, int count) const = 0;

    // Around a device reset; nothing is lost on these backends.
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
};

} // namespace platform
