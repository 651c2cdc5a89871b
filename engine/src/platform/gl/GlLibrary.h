// OpenGL's functions, looked up through SDL once a context is current.
//
// The program is not linked against the GL library (SDL loads it with the
// first GL window), so a run without a GL window never maps it nor the X11
// libraries it brings. Every GL call of the backend goes through the table
// (`GlApi().glDrawElements(...)`); a name missing from the list below fails the
// link. Internal to the GL backend.
#pragma once

// This must stand before the include. With it set, glcorearb.h declares the functions themselves
// and not just constants, types and pointer typedefs, and the table below takes the type of each
// member from those declarations. The header has an include guard, so if a source file pulls it in
// earlier without this define, the include here adds nothing and the names in the list are
// undeclared. A declaration alone asks nothing of the linker; only a direct use of the function
// does.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>

// The one list of GL functions, written so that a caller passes a macro X and gets it applied once
// to each name. To add a function, add a line spelled exactly as in the GL header, since the same
// token becomes both the member's name and the global function it is typed after. Each line but
// the last must end in a backslash. Don't put a line comment inside the list: lines are joined
// before comments are removed, so it would swallow the names after it.
#define VOST_GL_FUNCTIONS(X)                                                                                 \
    X(glActiveTexture)                                                                                       \
    X(glAttachShader)                                                                                        \
    X(glBindAttribLocation)                                                                                  \
    X(glBindBuffer)                                                                                          \
    X(glBindFramebuffer)                                                                                     \
    X(glBindRenderbuffer)                                                                                    \
    X(glBindSampler)                                                                                         \
    X(glBindTexture)                                                                                         \
    X(glBindVertexArray)                                                                                     \
    X(glBlendEquation)                                                                                       \
    X(glBlendFunc)                                                                                           \
    X(glBlitFramebuffer)                                                                                     \
    X(glBufferData)                                                                                          \
    X(glBufferSubData)                                                                                       \
    X(glClear)                                                                                               \
    X(glClearColor)                                                                                          \
    X(glClearDepth)                                                                                          \
    X(glClearStencil)                                                                                        \
    X(glClientWaitSync)                                                                                      \
    X(glColorMask)                                                                                           \
    X(glCompileShader)                                                                                       \
    X(glCompressedTexImage2D)                                                                                \
    X(glCreateProgram)                                                                                       \
    X(glCreateShader)                                                                                        \
    X(glCullFace)                                                                                            \
    X(glDeleteBuffers)                                                                                       \
    X(glDeleteFramebuffers)                                                                                  \
    X(glDeleteProgram)                                                                                       \
    X(glDeleteRenderbuffers)                                                                                 \
    X(glDeleteSamplers)                                                                                      \
    X(glDeleteShader)                                                                                        \
    X(glDeleteSync)                                                                                          \
    X(glDeleteTextures)                                                                                      \
    X(glDeleteVertexArrays)                                                                                  \
    X(glDepthFunc)                                                                                           \
    X(glDepthMask)                                                                                           \
    X(glDepthRange)                                                                                          \
    X(glDisable)                                                                                             \
    X(glDisableVertexAttribArray)                                                                            \
    X(glDrawArrays)                                                                                          \
    X(glDrawBuffers)                                                                                         \
    X(glDrawElements)                                                                                        \
    X(glDrawElementsBaseVertex)                                                                              \
    X(glEnable)                                                                                              \
    X(glEnableVertexAttribArray)                                                                             \
    X(glFenceSync)                                                                                           \
    X(glFinish)                                                                                              \
    X(glFramebufferRenderbuffer)                                                                             \
    X(glFramebufferTexture2D)                                                                                \
    X(glFrontFace)                                                                                           \
    X(glGenBuffers)                                                                                          \
    X(glGenFramebuffers)                                                                                     \
    X(glGenRenderbuffers)                                                                                    \
    X(glGenSamplers)                                                                                         \
    X(glGenTextures)                                                                                         \
    X(glGenVertexArrays)                                                                                     \
    X(glGenerateMipmap)                                                                                      \
    X(glGetError)                                                                                            \
    X(glGetIntegerv)                                                                                         \
    X(glGetProgramBinary)                                                                                    \
    X(glGetProgramInfoLog)                                                                                   \
    X(glGetProgramiv)                                                                                        \
    X(glGetShaderInfoLog)                                                                                    \
    X(glGetShaderiv)                                                                                         \
    X(glGetString)                                                                                           \
    X(glGetStringi)                                                                                          \
    X(glGetUniformLocation)                                                                                  \
    X(glLinkProgram)                                                                                         \
    X(glPixelStorei)                                                                                         \
    X(glProgramBinary)                                                                                       \
    X(glProgramParameteri)                                                                                   \
    X(glReadPixels)                                                                                          \
    X(glRenderbufferStorage)                                                                                 \
    X(glSamplerParameteri)                                                                                   \
    X(glScissor)                                                                                             \
    X(glShaderSource)                                                                                        \
    X(glStencilMask)                                                                                         \
    X(glTexImage2D)                                                                                          \
    X(glTexParameteri)                                                                                       \
    X(glTexSubImage2D)                                                                                       \
    X(glUniform1fv)                                                                                          \
    X(glUniform1i)                                                                                           \
    X(glUniform1iv)                                                                                          \
    X(glUniform2f)                                                                                           \
    X(glUniform2fv)                                                                                          \
    X(glUniform2iv)                                                                                          \
    X(glUniform3fv)                                                                                          \
    X(glUniform3iv)                                                                                          \
    X(glUniform4f)                                                                                           \
    X(glUniform4fv)                                                                                          \
    X(glUniform4iv)                                                                                          \
    X(glUniformMatrix2fv)                                                                                    \
    X(glUniformMatrix2x3fv)                                                                                  \
    X(glUniformMatrix2x4fv)                                                                                  \
    X(glUniformMatrix3fv)                                                                                    \
    X(glUniformMatrix3x2fv)                                                                                  \
    X(glUniformMatrix3x4fv)                                                                                  \
    X(glUniformMatrix4fv)                                                                                    \
    X(glUniformMatrix4x2fv)                                                                                  \
    X(glUniformMatrix4x3fv)                                                                                  \
    X(glUseProgram)                                                                                          \
    X(glVertexAttribPointer)                                                                                 \
    X(glViewport)

namespace platform
{

// One function pointer for each name in the list, each null until it is filled. The members carry
// the GL names, so a call through the table reads like a plain GL call and the compiler checks its
// arguments against the real prototype. Calling through a member that is still null is undefined
// behaviour, which is why the table has to be filled before the first use. The struct holds
// pointers alone and owns nothing, so copying or destroying one has no effect on the GL library.
struct GlFunctions
{
// For glClear this yields a member named glClear whose type is pointer to the global glClear, with
// its parameters and calling convention, set to null. decltype doesn't evaluate its operand, so
// taking the address here leaves no reference for the linker to resolve. The leading :: is needed
// because the member has the same name as the function: without it, the name would mean the global
// function in the type and the member in the finished class, which C++ doesn't allow.
#define VOST_GL_MEMBER(name) decltype(&::name) name = nullptr;
    // Expands to the member declarations, in the order of the list. The member macro ends in its
    // own semicolon, so none follows here. It is dropped right after use so that it doesn't reach
    // the files that include this header, while the list macro stays defined and can be expanded
    // again with another X, for example to visit the same names when the pointers are looked up.
    // That way the members and such a visit can't drift apart.
    VOST_GL_FUNCTIONS(VOST_GL_MEMBER)
#undef VOST_GL_MEMBER
};

// Everything here is static, so the program shares a single table and no object has to be created
// or passed around. Writing is kept to the members of this class: outside code gets the table as a
// const reference and can call through the pointers but not replace them. Reading takes no lock
// and doesn't check whether the table was filled, so the order is up to the caller: make a context
// current, run Load, test its result, then make GL calls.
class GlLibrary
{
public:
    // Fills the table through SDL's lookup; call with a GL context current,
    // before any GL call. False, with the name that is missing, when the
    // driver lacks one. Main thread.
    static bool Load(std::string& error);

    // The table filled by Load (empty before).
    static const GlFunctions& Get() { return sTable; }

private:
    // Only a declaration: exactly one source file has to define it. Since the members all start as
    // the constant null, the table is set up before any constructor of a global object runs. Such
    // a constructor would therefore find null pointers rather than garbage, but it still couldn't
    // make a GL call before Load has run.
    static GlFunctions sTable;
};

// A short name for the table, because it is written in front of each GL call. It is inline so that
// many source files can include the header without defining it twice. Calls need the parentheses,
// as in GlApi().glClear(mask): leaving out the GlApi() part still compiles, thanks to the
// prototypes, and is noticed only when the program is linked.
inline const GlFunctions& GlApi()
{
    // Hands back the shared table by reference, without a copy. A reference kept from before Load
    // therefore sees the pointers once they are filled in, whereas a copy of the struct taken that
    // early would keep its nulls.
    return GlLibrary::Get();
}

} // namespace platform
