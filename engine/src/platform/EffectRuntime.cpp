// The effect of every backend, built from parsed effect text.
#include "platform/EffectRuntime.h"

#include "platform/EffectParser.h"
#include "platform/null/NullGraphicsDevice.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace platform
{

namespace
{

// The index in this table is the attribute location, so the order must match the numbers
// VertexAttributeLocation returns: texture coordinate set 3 gives 5 + 3 = 8, and entry 8 is
// inTexCoord3.
const char* const kAttributeNames[kVertexAttributeCount] = {
    "inPosition",  "inNormal",    "inTangent",   "inBinormal",     "inColor",
    "inTexCoord0", "inTexCoord1", "inTexCoord2", "inTexCoord3",    "inTexCoord4",
    "inTexCoord5", "inTexCoord6", "inTexCoord7", "inBlendIndices", "inBlendWeight"};

// Compares byte by byte without regard to case. The cast to unsigned char matters because tolower
// is undefined for negative values other than EOF, which a plain char above 127 could produce.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        {
            return false;
        }
    }
    return true;
}

// Spells a parameter's type in GLSL, without its array size. An Int vector of 3 columns gives
// ivec3, and a Float one gives vec3.
std::string GlslType(const EffectParamSource& p)
{
    if (p.paramClass == EffectParamClass::Struct)
    {
        return p.structName;
    }
    const char* scalar = p.type == EffectParamType::Float ? "float"
                         : p.type == EffectParamType::Int ? "int"
                                                          : "bool";
    const char* prefix = p.type == EffectParamType::Float ? "" : p.type == EffectParamType::Int ? "i" : "b";
    switch (p.paramClass)
    {
        case EffectParamClass::Scalar:
            return scalar;
        case EffectParamClass::Vector:
            // GLSL has no one-component vector type, so a vector with one column is declared as a
            // plain scalar.
            return p.columns == 1 ? std::string(scalar)
                                  : std::string(prefix) + "vec" + std::to_string(p.columns);
        case EffectParamClass::MatrixRows:
        case EffectParamClass::MatrixColumns:
            if (p.rows == p.columns)
            {
                return "mat" + std::to_string(p.rows);
            }
            // GLSL names a matrix by columns first, then rows: 4 rows and 3 columns give mat3x4.
            return "mat" + std::to_string(p.columns) + "x" + std::to_string(p.rows);
        default:
            break;
    }
    return "float";
}

std::string Declaration(const EffectParamSource& p)
{
    std::string d = GlslType(p) + " " + p.name;
    // Zero elements means the parameter is no array. An array of 1 still gets its brackets.
    if (p.elements > 0)
    {
        d += "[" + std::to_string(p.elements) + "]";
    }
    return d;
}

// One parameter or structure member with its current values. Numbers live in floats or in ints,
// depending on the declared type; the other vector stays empty.
struct Param
{
    EffectParamDesc desc;
    // Name used to look up the uniform. For a structure member it is the dotted path, such as
    // light.color, while desc.name holds just color.
    std::string glslName;
    std::vector<float> floats;
    std::vector<int> ints;
    GraphicsTexture* texture = nullptr;
    // Raised by each successful set call. It starts at 1 while a built pass starts its record at
    // 0, so the first upload treats every parameter as changed.
    uint32_t version = 1;
    int size = 0; // values
};

struct PassProgram
{
    // Points into the effect's mSource, so that description must stay unchanged once the passes
    // are made.
    const EffectPassSource* source = nullptr;
    std::string vertexSource;
    std::string fragmentSource;
    std::string techniqueName;
    bool failed = false; // its programs would not build
    std::unique_ptr<GpuProgram> program;
    std::vector<int> locations; // per parameter
    // The parameter version this program last received, indexed like mParams. Uniform values
    // belong to a program, so each pass keeps its own record.
    std::vector<uint32_t> uploaded;
    // For each sampler of the pass, the index in mParams of the texture parameter it reads. The
    // position in this list is also the texture unit.
    std::vector<int> samplerParams;
    std::vector<int> samplerLocations;
    bool unitsSet = false;
};

struct Technique
{
    std::string name;
    std::vector<PassProgram> passes;
};

// An effect that keeps parameter values on the CPU and sends them to a pass's program when needed.
// Build parses the text, fills the parameter list and composes shader sources. Afterwards callers
// set values, call Begin, then BeginPass, draw, EndPass and End; CommitChanges sends values
// changed inside an open pass. Set calls just store and raise a version, and Upload compares
// versions to decide what to send. Handles are indices into mParams or mTechniques, which do not
// grow after Build, so handles and returned pointers stay valid for the effect's life.
class EffectRuntime : public Effect
{
public:
    EffectRuntime(GraphicsDevice& device, EffectBuildFailed failed) : mDevice(device), mFailed(std::move(failed))
    {
    }

    bool Build(const char* text, size_t length, std::string& errors)
    {
        // A failure callback switches the effect to late building: programs are then compiled in
        // the first BeginPass that needs them. Without one, each pass is compiled here and a
        // failure ends the build.
        const bool onFirstUse = mFailed != nullptr;
        if (!ParseEffectText(text, length, mSource, errors))
        {
            return false;
        }
        // The structure is added before its members because each member records its parent's
        // handle. Members get handles of their own but stay out of mTopLevel, so the parameter
        // count leaves them out.
        for (const auto& p : mSource.params)
        {
            int handle = AddParam(p, kNoEffectHandle, p.name);
            mTopLevel.push_back(handle);
            for (const auto& m : p.members)
            {
                int member = AddParam(m, handle, p.name + "." + m.name);
                // Indexes mParams afresh instead of holding a reference across AddParam, since
                // adding a member may reallocate the vector.
                mParams[handle].desc.members.push_back(member);
            }
        }
        // This text starts every shader of the effect. The version directive has to come before
        // any other GLSL, and structures must be declared before the uniforms that use them.
        std::string prelude = "#version 330 core\n";
        for (const auto& s : mSource.structs)
        {
            prelude += "struct " + s.name + " {";
            for (const auto& m : s.members)
            {
                prelude += " " + Declaration(m) + ";";
            }
            prelude += " };\n";
        }
        for (const auto& p : mSource.params)
        {
            // Textures have no uniform of their own name here; the shader reaches them through the
            // sampler uniforms each pass declares.
            if (p.type != EffectParamType::Texture)
            {
                prelude += "uniform " + Declaration(p) + ";\n";
            }
        }
        for (const auto& t : mSource.techniques)
        {
            Technique tech;
            tech.name = t.name;
            for (const auto& pass : t.passes)
            {
                PassProgram pp;
                pp.source = &pass;
                std::string samplers;
                for (const auto& s : pass.samplers)
                {
                    int param = FindTop(s.texture);
                    pp.samplerParams.push_back(param);
                    // The sampler type follows the texture parameter, which is why SetTexture
                    // refuses a texture of the other kind.
                    samplers += std::string("uniform ") +
                                (mParams[param].desc.cube ? "samplerCube " : "sampler2D ") + s.name + ";\n";
                }
                // The pass's main is renamed to vost_main so that the generated main can call it
                // and then adjust gl_Position. The line directive makes compiler messages count
                // lines as the effect text does. The offset is multiplied by w so that it keeps
                // its size after the perspective divide. For depth with w = 2, z = 0 becomes -2
                // and z = 2 stays 2, turning 0..w into -w..w.
                std::string vs = prelude + "uniform vec2 vost_PixelOffset;\n" + samplers +
                                 "#define main vost_main\n" + "#line " + std::to_string(pass.vertexLine) +
                                 "\n" + pass.vertexCode +
                                 "\n#undef main\n"
                                 "void main()\n{\n    vost_main();\n"
                                 // Our targets are stored top row first: flip, then move
                                 // pixel centres onto integer coordinates and depth to -1..1.
                                 "    gl_Position.y = -gl_Position.y;\n"
                                 "    gl_Position.xy += vost_PixelOffset * gl_Position.w;\n"
                                 "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n}\n";
                std::string fs = prelude + samplers + "#line " + std::to_string(pass.fragmentLine) + "\n" +
                                 pass.fragmentCode + "\n";
                pp.vertexSource = std::move(vs);
                pp.fragmentSource = std::move(fs);
                pp.techniqueName = t.name;
                // In the immediate mode the first pass that does not compile fails the whole
                // effect, with its message left in errors.
                if (!onFirstUse && !BuildPass(pp, errors))
                {
                    return false;
                }
                // Must be a move, because the program is held by a unique_ptr and cannot be
                // copied.
                tech.passes.push_back(std::move(pp));
            }
            mTechniques.push_back(std::move(tech));
        }
        if (!mTechniques.empty())
        {
            mCurrentTechnique = 0;
        }
        return true;
    }

    int GetParameterCount() const override { return static_cast<int>(mTopLevel.size()); }

    EffectHandle GetParameter(int index) const override
    {
        return index >= 0 && index < GetParameterCount() ? mTopLevel[index] : kNoEffectHandle;
    }

    const EffectParamDesc* GetParameterDesc(EffectHandle handle) const override
    {
        const Param* p = Get(handle);
        return p != nullptr ? &p->desc : nullptr;
    }

    // Top-level names win. Otherwise the first member with that bare name, in order of
    // declaration, is returned; a dotted path such as light.color is not matched.
    EffectHandle GetParameterByName(const std::string& name) const override
    {
        int top = FindTop(name);
        if (top != kNoEffectHandle)
        {
            return top;
        }
        for (size_t i = 0; i < mParams.size(); ++i)
        {
            if (mParams[i].desc.parent != kNoEffectHandle && mParams[i].desc.name == name)
            {
                return static_cast<EffectHandle>(i);
            }
        }
        return kNoEffectHandle;
    }

    // Annotation names are compared without regard to case, unlike parameter and technique names.
    const EffectAnnotation* FindAnnotation(EffectHandle handle, const std::string& name) const override
    {
        const Param* p = Get(handle);
        if (p == nullptr)
        {
            return nullptr;
        }
        for (const auto& a : p->desc.annotations)
        {
            if (EqualNoCase(a.name, name))
            {
                return &a;
            }
        }
        return nullptr;
    }

    int GetTechniqueCount() const override { return static_cast<int>(mTechniques.size()); }

    EffectHandle GetTechnique(int index) const override
    {
        return index >= 0 && index < GetTechniqueCount() ? index : kNoEffectHandle;
    }

    EffectHandle GetTechniqueByName(const std::string& name) const override
    {
        for (size_t i = 0; i < mTechniques.size(); ++i)
        {
            if (mTechniques[i].name == name)
            {
                return static_cast<EffectHandle>(i);
            }
        }
        return kNoEffectHandle;
    }

    const std::string* GetTechniqueName(EffectHandle technique) const override
    {
        return technique >= 0 && technique < GetTechniqueCount() ? &mTechniques[technique].name : nullptr;
    }

    // Refused between Begin and End, because mCurrentPass and the pass count given by Begin refer
    // to the technique that was current then.
    bool SetTechnique(EffectHandle technique) override
    {
        if (technique < 0 || technique >= GetTechniqueCount() || mInBegin)
        {
            return false;
        }
        mCurrentTechnique = technique;
        return true;
    }

    EffectHandle GetCurrentTechnique() const override { return mCurrentTechnique; }

    // Opens the technique and reports its number of passes. A second Begin before End fails and
    // sets passes to 0, so a loop over the passes does nothing.
    bool Begin(int& passes) override
    {
        passes = 0;
        if (mCurrentTechnique < 0 || mInBegin)
        {
            return false;
        }
        mInBegin = true;
        passes = static_cast<int>(mTechniques[mCurrentTechnique].passes.size());
        return true;
    }

    // Makes a pass current: builds its program if needed, then sets render states, sampler states,
    // uniforms and textures. Fails outside Begin and End, while another pass is open, or when the
    // program cannot be built.
    bool BeginPass(int pass) override
    {
        if (!mInBegin || mCurrentPass >= 0 || pass < 0 ||
            pass >= static_cast<int>(mTechniques[mCurrentTechnique].passes.size()))
        {
            return false;
        }
        PassProgram& pp = mTechniques[mCurrentTechnique].passes[pass];
        if (pp.program == nullptr)
        {
            std::string errors;
            if (pp.failed || !BuildPass(pp, errors))
            {
                // The callback runs once per pass. The failed flag set below makes later calls
                // return false without compiling or reporting again.
                if (!pp.failed && mFailed != nullptr)
                {
                    mFailed(errors);
                }
                pp.failed = true;
                return false;
            }
        }
        // Set only after the program exists, so a failed build leaves no pass open and the caller
        // can go on to another one.
        mCurrentPass = pass;
        mDevice.SetProgram(pp.program.get());
        // These states go straight to the device, and EndPass does not restore them; a later pass
        // that needs other values has to state them.
        for (const auto& [state, value] : pp.source->states)
        {
            mDevice.SetRenderState(state, value);
        }
        // Sampler uniforms hold unit numbers that do not change, so once per program is enough. A
        // location below 0 means the shader has no such active uniform.
        if (!pp.unitsSet)
        {
            for (size_t s = 0; s < pp.samplerLocations.size(); ++s)
            {
                int unit = static_cast<int>(s);
                if (pp.samplerLocations[s] >= 0)
                {
                    pp.program->SetInts(pp.samplerLocations[s], 1, 1, &unit);
                }
            }
            pp.unitsSet = true;
        }
        for (size_t s = 0; s < pp.source->samplers.size(); ++s)
        {
            int unit = static_cast<int>(s);
            // Unstated sampler states take the device defaults, pass by pass.
            uint32_t states[static_cast<int>(SamplerState::Count)] = {
                static_cast<uint32_t>(TextureFilter::Point), static_cast<uint32_t>(TextureFilter::Point),
                static_cast<uint32_t>(TextureFilter::None),  static_cast<uint32_t>(TextureAddress::Wrap),
                static_cast<uint32_t>(TextureAddress::Wrap), static_cast<uint32_t>(TextureAddress::Wrap)};
            // The array is indexed by SamplerState, so a stated value replaces the default in its
            // slot; if a state is given twice, the later one wins.
            for (const auto& [state, value] : pp.source->samplers[s].states)
            {
                states[static_cast<int>(state)] = value;
            }
            for (int st = 0; st < static_cast<int>(SamplerState::Count); ++st)
            {
                mDevice.SetSamplerState(unit, static_cast<SamplerState>(st), states[st]);
            }
        }
        // Asks for textures to be bound even if none changed, because units are shared on the
        // device and another pass or effect may have used them since.
        Upload(pp, true);
        return true;
    }

    // Sends values set since BeginPass to the open pass. Without an open pass it does nothing, and
    // the changes wait for the next BeginPass.
    void CommitChanges() override
    {
        if (mCurrentPass >= 0)
        {
            Upload(mTechniques[mCurrentTechnique].passes[mCurrentPass], false);
        }
    }

    void EndPass() override { mCurrentPass = -1; }

    // Also closes a pass left open, so the next Begin starts from a clean state.
    void End() override
    {
        mCurrentPass = -1;
        mInBegin = false;
    }

    bool SetBool(EffectHandle handle, bool value) override
    {
        int v = value ? 1 : 0;
        return SetIntArray(handle, &v, 1);
    }

    // Like the other array setters, takes at most the parameter's own number of values and ignores
    // the rest. A shorter array leaves the remaining values as they were.
    bool SetBoolArray(EffectHandle handle, const bool* values, int count) override
    {
        Param* p = Value(handle);
        if (p == nullptr || values == nullptr)
        {
            return false;
        }
        int n = std::min(count, p->size);
        for (int i = 0; i < n; ++i)
        {
            Store(*p, i, values[i] ? 1.0f : 0.0f);
        }
        ++p->version;
        return true;
    }

    bool SetInt(EffectHandle handle, int value) override { return SetIntArray(handle, &value, 1); }

    bool SetIntArray(EffectHandle handle, const int* values, int count) override
    {
        Param* p = Value(handle);
        if (p == nullptr || values == nullptr)
        {
            return false;
        }
        int n = std::min(count, p->size);
        for (int i = 0; i < n; ++i)
        {
            // Integers are written directly rather than through Store, which takes a float:
            // 16777217 would come back as 16777216. Bool parameters are reduced to 0 or 1.
            if (p->desc.type == EffectParamType::Float)
            {
                p->floats[i] = static_cast<float>(values[i]);
            }
            else
            {
                p->ints[i] = p->desc.type == EffectParamType::Bool ? (values[i] != 0) : values[i];
            }
        }
        ++p->version;
        return true;
    }

    bool SetFloat(EffectHandle handle, float value) override { return SetFloatArray(handle, &value, 1); }

    bool SetFloatArray(EffectHandle handle, const float* values, int count) override
    {
        Param* p = Value(handle);
        if (p == nullptr || values == nullptr)
        {
            return false;
        }
        int n = std::min(count, p->size);
        for (int i = 0; i < n; ++i)
        {
            Store(*p, i, values[i]);
        }
        ++p->version;
        return true;
    }

    bool SetVector(EffectHandle handle, const Vector4& value) override
    {
        return SetVectorArray(handle, &value, 1);
    }

    // Each Vector4 fills one array element, and components beyond the parameter's columns are
    // dropped. With 2 columns, element 2 writes values 4 and 5 from x and y. Row matrices are
    // refused; they go through SetMatrixArray.
    bool SetVectorArray(EffectHandle handle, const Vector4* values, int count) override
    {
        Param* p = Value(handle);
        if (p == nullptr || values == nullptr || p->desc.paramClass == EffectParamClass::MatrixRows)
        {
            return false;
        }
        int columns = p->desc.columns;
        int elements = std::max(p->desc.elements, 1);
        int n = std::min(count, elements);
        for (int e = 0; e < n; ++e)
        {
            const float v[4] = {values[e].x, values[e].y, values[e].z, values[e].w};
            for (int c = 0; c < columns; ++c)
            {
                Store(*p, e * columns + c, v[c]);
            }
        }
        ++p->version;
        return true;
    }

    bool SetMatrix(EffectHandle handle, const Matrix4& value) override
    {
        return SetMatrixArray(handle, &value, 1);
    }

    bool SetMatrixArray(EffectHandle handle, const Matrix4* values, int count) override
    {
        Param* p = Value(handle);
        if (p == nullptr || values == nullptr || p->desc.paramClass != EffectParamClass::MatrixRows)
        {
            return false;
        }
        int rows = p->desc.rows;
        int columns = p->desc.columns;
        int n = std::min(count, std::max(p->desc.elements, 1));
        for (int e = 0; e < n; ++e)
        {
            for (int r = 0; r < rows; ++r)
            {
                for (int c = 0; c < columns; ++c)
                {
                    // The source is always 4 wide while the stored matrix is packed, so a smaller
                    // one takes the top left corner. For 3 by 3, element 1, row 2, column 0 reads
                    // m[8] and writes floats[(1 * 3 + 2) * 3 + 0], which is 15.
                    p->floats[(e * rows + r) * columns + c] = values[e].m[r * 4 + c];
                }
            }
        }
        ++p->version;
        return true;
    }

    // Keeps the bare pointer and takes no ownership, so the texture must outlive its use here or
    // be replaced first. Null clears the parameter.
    bool SetTexture(EffectHandle handle, GraphicsTexture* texture) override
    {
        Param* p = Get(handle);
        if (p == nullptr || p->desc.type != EffectParamType::Texture)
        {
            return false;
        }
        if (texture != nullptr && texture->IsCube() != p->desc.cube)
        {
            return false;
        }
        p->texture = texture;
        ++p->version;
        return true;
    }

    GraphicsTexture* GetTexture(EffectHandle handle) const override
    {
        const Param* p = Get(handle);
        return p != nullptr ? p->texture : nullptr;
    }

    // Copies up to count values as floats, whatever the stored type; integers beyond 2^24 may be
    // rounded. Textures and structures hold no values and give false.
    bool GetFloatArray(EffectHandle handle, float* out, int count) const override
    {
        const Param* p = Get(handle);
        if (p == nullptr || out == nullptr || p->size == 0)
        {
            return false;
        }
        int n = std::min(count, p->size);
        for (int i = 0; i < n; ++i)
        {
            out[i] = p->desc.type == EffectParamType::Float ? p->floats[i] : static_cast<float>(p->ints[i]);
        }
        return true;
    }

    void OnLostDevice() override {}
    void OnResetDevice() override {}

private:
    // Compiles and links the pass's programs and finds its uniforms.
    bool BuildPass(PassProgram& pp, std::string& errors)
    {
        std::string log;
        pp.program = mDevice.CreateProgram(pp.vertexSource, pp.fragmentSource, log);
        if (pp.program == nullptr)
        {
            errors = "technique '" + pp.techniqueName + "', pass '" + pp.source->name + "': " + log;
            return false;
        }
        pp.locations.clear();
        for (const auto& param : mParams)
        {
            // Indexed like mParams, so entries without a uniform still take a place, marked -1. A
            // structure is sent member by member, each under its dotted name.
            pp.locations.push_back(param.desc.type == EffectParamType::Texture ||
                                           param.desc.paramClass == EffectParamClass::Struct
                                       ? -1
                                       : pp.program->FindUniform(param.glslName));
        }
        // Zero matches no starting version, so the new program gets its full set of values on the
        // first upload.
        pp.uploaded.assign(mParams.size(), 0);
        pp.samplerLocations.clear();
        for (const auto& s : pp.source->samplers)
        {
            pp.samplerLocations.push_back(pp.program->FindUniform(s.name));
        }
        // The sources are not needed again.
        std::string().swap(pp.vertexSource);
        std::string().swap(pp.fragmentSource);
        return true;
    }

    // Appends a parameter and returns its index, which is its handle. The caller links parent and
    // members.
    int AddParam(const EffectParamSource& s, EffectHandle parent, const std::string& glslName)
    {
        Param p;
        p.desc.name = s.name;
        p.desc.paramClass = s.paramClass;
        p.desc.type = s.type;
        p.desc.rows = s.rows;
        p.desc.columns = s.columns;
        p.desc.elements = s.elements;
        p.desc.cube = s.cube;
        p.desc.annotations = s.annotations;
        p.desc.parent = parent;
        p.glslName = glslName;
        if (s.type != EffectParamType::Texture && s.paramClass != EffectParamClass::Struct)
        {
            // A 3-column vector with 4 elements needs 1 * 3 * 4 = 12 values. Textures and
            // structures keep size 0, which is how Value recognises and refuses them.
            p.size = s.rows * s.columns * std::max(s.elements, 1);
            if (s.type == EffectParamType::Float)
            {
                p.floats.assign(p.size, 0.0f);
            }
            else
            {
                p.ints.assign(p.size, 0);
            }
            // Missing initial values stay zero and surplus ones are ignored.
            for (size_t i = 0; i < s.initial.size() && static_cast<int>(i) < p.size; ++i)
            {
                Store(p, static_cast<int>(i), s.initial[i]);
            }
        }
        mParams.push_back(std::move(p));
        return static_cast<int>(mParams.size() - 1);
    }

    // Cut toward zero like a cast, but held to the int range (NaN gives 0):
    // callers' floats may lie anywhere.
    static int ToInt(float value)
    {
        // NaN is the one value that differs from itself. It must be caught first, since both range
        // tests below are false for it.
        if (!(value == value))
        {
            return 0;
        }
        // The largest int, 2147483647, has no exact float; the next float up is 2^31, so this test
        // catches everything above the range. Casting such a value would be undefined.
        if (value >= 2147483648.0f)
        {
            return std::numeric_limits<int>::max();
        }
        if (value <= -2147483648.0f)
        {
            return std::numeric_limits<int>::min();
        }
        return static_cast<int>(value);
    }

    // Writes one value in the parameter's own type: 2.7 becomes 2.7 for Float, 1 for Bool and 2
    // for Int. The caller must keep index below size and raise the version.
    static void Store(Param& p, int index, float value)
    {
        if (p.desc.type == EffectParamType::Float)
        {
            p.floats[index] = value;
        }
        else if (p.desc.type == EffectParamType::Bool)
        {
            p.ints[index] = value != 0.0f;
        }
        else
        {
            p.ints[index] = ToInt(value);
        }
    }

    int FindTop(const std::string& name) const
    {
        for (int h : mTopLevel)
        {
            if (mParams[h].desc.name == name)
            {
                return h;
            }
        }
        return kNoEffectHandle;
    }

    const Param* Get(EffectHandle h) const
    {
        return h >= 0 && h < static_cast<int>(mParams.size()) ? &mParams[h] : nullptr;
    }
    Param* Get(EffectHandle h)
    {
        return h >= 0 && h < static_cast<int>(mParams.size()) ? &mParams[h] : nullptr;
    }

    // A parameter that holds numbers.
    Param* Value(EffectHandle h)
    {
        Param* p = Get(h);
        return p != nullptr && p->size > 0 ? p : nullptr;
    }

    // Sends the parameters whose version differs from the one this program last received. The
    // textures flag forces binding; otherwise textures are bound only if one of them changed.
    void Upload(PassProgram& pp, bool textures)
    {
        for (size_t i = 0; i < mParams.size(); ++i)
        {
            const Param& p = mParams[i];
            if (pp.uploaded[i] == p.version)
            {
                continue;
            }
            // Recorded even if the shader does not use the parameter, so it is skipped quickly
            // until its next change.
            pp.uploaded[i] = p.version;
            int loc = pp.locations[i];
            if (p.desc.type == EffectParamType::Texture)
            {
                // A texture has no location, so this must come before the location test. Any
                // changed texture leads to all of the pass's samplers being bound again below,
                // including when it is one the pass does not read.
                textures = true;
                continue;
            }
            if (loc < 0)
            {
                continue;
            }
            int elements = std::max(p.desc.elements, 1);
            if (p.desc.paramClass == EffectParamClass::MatrixRows)
            {
                pp.program->SetMatrices(loc, p.desc.rows, p.desc.columns, elements, p.floats.data());
            }
            else if (p.desc.type == EffectParamType::Float)
            {
                pp.program->SetFloats(loc, p.desc.columns, elements, p.floats.data());
            }
            else
            {
                pp.program->SetInts(loc, p.desc.columns, elements, p.ints.data());
            }
        }
        if (textures)
        {
            for (size_t s = 0; s < pp.samplerParams.size(); ++s)
            {
                mDevice.SetTexture(static_cast<int>(s), mParams[pp.samplerParams[s]].texture);
            }
        }
    }

    GraphicsDevice& mDevice;
    EffectSource mSource;
    std::vector<Param> mParams;
    std::vector<int> mTopLevel;
    std::vector<Technique> mTechniques;
    int mCurrentTechnique = kNoEffectHandle;
    int mCurrentPass = -1;
    bool mInBegin = false;
    EffectBuildFailed mFailed;
};

} // namespace

// Returns null on failure with the reason in errors. With a callback, only faults in the text are
// found here; shader errors reach the callback at the first BeginPass of the pass concerned.
std::unique_ptr<Effect> BuildEffect(GraphicsDevice& device, const char* text, size_t length,
                                    std::string& errors, EffectBuildFailed failed)
{
    auto effect = std::make_unique<EffectRuntime>(device, std::move(failed));
    if (!effect->Build(text, length, errors))
    {
        return nullptr;
    }
    return effect;
}

// Without a callback there would be nobody to tell about a late failure, so the effect is then
// made at once through the device.
std::unique_ptr<Effect> CreateEffectOnFirstUse(GraphicsDevice& device, const char* text, size_t length,
                                               std::string& errors, EffectBuildFailed failed)
{
    // The null device keeps its own record of effects made and builds no
    // real programs: it gains nothing from waiting.
    if (dynamic_cast<NullGraphicsDevice*>(&device) != nullptr || failed == nullptr)
    {
        return device.CreateEffect(text, length, errors);
    }
    return BuildEffect(device, text, length, errors, std::move(failed));
}

// Maps a usage and index to a fixed attribute location, or -1 if there is none. Texture
// coordinates take 5 to 12 for sets 0 to 7; the other usages have index 0 alone.
int VertexAttributeLocation(VertexUsage usage, int usageIndex)
{
    switch (usage)
    {
        case VertexUsage::Position:
            return usageIndex == 0 ? 0 : -1;
        case VertexUsage::Normal:
            return usageIndex == 0 ? 1 : -1;
        case VertexUsage::Tangent:
            return usageIndex == 0 ? 2 : -1;
        case VertexUsage::Binormal:
            return usageIndex == 0 ? 3 : -1;
        case VertexUsage::Color:
            return usageIndex == 0 ? 4 : -1;
        case VertexUsage::TexCoord:
            return usageIndex >= 0 && usageIndex < 8 ? 5 + usageIndex : -1;
        case VertexUsage::BlendIndices:
            return usageIndex == 0 ? 13 : -1;
        case VertexUsage::BlendWeight:
            return usageIndex == 0 ? 14 : -1;
    }
    return -1;
}

// One element with a stream out of range, or a usage without an attribute location, rejects the
// whole declaration.
bool IsValidVertexDeclaration(const VertexElement* elements, int count)
{
    if (elements == nullptr || count <= 0 || count > kMaxStreams)
    {
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        if (elements[i].stream < 0 || elements[i].stream >= kMaxStreams ||
            VertexAttributeLocation(elements[i].usage, elements[i].usageIndex) < 0)
        {
            return false;
        }
    }
    return true;
}

// Gives an empty string, not null, for a location outside the table, so the result can be used as
// text without a check.
const char* VertexAttributeName(int location)
{
    return location >= 0 && location < kVertexAttributeCount ? kAttributeNames[location] : "";
}

} // namespace platform
