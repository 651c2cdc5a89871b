// Plain OpenGL loops beside the graphics benchmark's device loops.
#include "platform/GraphicsBaseline.h"

#include "platform/gl/GlGraphicsDevice.h"
#include "platform/sdl/SdlWindow.h"

#include <vector>

namespace platform
{

namespace
{

// Runs bare OpenGL work for timing: many small draws, one full-screen draw, or a texture upload,
// each followed by a wait until the GPU has finished. Open builds a window, a context, one
// program, one quad and an off-screen target, and leaves them all bound. The timed methods rely on
// those bindings and set up almost nothing themselves, so a change of binding in one of them
// carries over into the next. Nothing is ever presented to the window.
const char* const kVertex = "#version 330 core\n"
                            "in vec4 inPosition; in vec2 inTexCoord0; out vec2 uv;\n"
                            "void main() { gl_Position = inPosition; uv = inTexCoord0; }\n";
const char* const kFragment = "#version 330 core\n"
                              "uniform sampler2D S; uniform vec4 Tint; in vec2 uv; out vec4 outColor;\n"
                              "void main() { outColor = texture(S, uv) * Tint; }\n";

// Owns the window, the context and the GL objects; the destructor frees them while the context
// still exists.
class GlPlainLoop : public PlainGlLoop
{
public:
    // Gives false when the window or the context cannot be made. The object can then still be
    // destroyed, because the destructor touches GL only when mContext is set.
    bool Open(int width, int height)
    {
        WindowDesc d;
        d.width = width;
        d.height = height;
        mWindow = std::make_unique<SdlWindow>(d);
        if (!mWindow->IsValid())
        {
            return false;
        }
        std::string error;
        mContext = CreateGlContext(mWindow->GetSdlWindow(), error);
        if (mContext == nullptr)
        {
            return false;
        }
        // Swap interval 0 turns off waiting for the display's refresh.
        Sdl().SDL_GL_SetSwapInterval(0);
        mProgram = GlApi().glCreateProgram();
        GLuint vs = GlApi().glCreateShader(GL_VERTEX_SHADER);
        GLuint fs = GlApi().glCreateShader(GL_FRAGMENT_SHADER);
        GlApi().glShaderSource(vs, 1, &kVertex, nullptr);
        GlApi().glShaderSource(fs, 1, &kFragment, nullptr);
        GlApi().glCompileShader(vs);
        GlApi().glCompileShader(fs);
        GlApi().glAttachShader(mProgram, vs);
        GlApi().glAttachShader(mProgram, fs);
        // Locations must be bound before the link to take effect. They match the 0 and 5 used by
        // the attribute pointers below.
        GlApi().glBindAttribLocation(mProgram, 0, "inPosition");
        GlApi().glBindAttribLocation(mProgram, 5, "inTexCoord0");
        GlApi().glLinkProgram(mProgram);
        GlApi().glDeleteShader(vs);
        GlApi().glDeleteShader(fs);
        GlApi().glUseProgram(mProgram);
        GlApi().glUniform1i(GlApi().glGetUniformLocation(mProgram, "S"), 0);
        mTint = GlApi().glGetUniformLocation(mProgram, "Tint");

        GlApi().glGenVertexArrays(1, &mVao);
        GlApi().glBindVertexArray(mVao);
        // Corners run top left, top right, bottom right, bottom left. The indices 0,1,2 and 0,2,3
        // make two triangles that cover the whole target. Positions have three floats, 12 bytes a
        // vertex, and GL fills in w as 1.
        const float p3[12] = {-1, 1, 0, 1, 1, 0, 1, -1, 0, -1, -1, 0};
        const float t2[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        const uint16_t q[6] = {0, 1, 2, 0, 2, 3};
        GlApi().glGenBuffers(3, mBuffers);
        GlApi().glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        GlApi().glBufferData(GL_ARRAY_BUFFER, sizeof(p3), p3, GL_STATIC_DRAW);
        GlApi().glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        GlApi().glEnableVertexAttribArray(0);
        GlApi().glBindBuffer(GL_ARRAY_BUFFER, mBuffers[1]);
        GlApi().glBufferData(GL_ARRAY_BUFFER, sizeof(t2), t2, GL_STATIC_DRAW);
        GlApi().glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        GlApi().glEnableVertexAttribArray(5);
        GlApi().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[2]);
        GlApi().glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(q), q, GL_STATIC_DRAW);

        // A 64 x 64 image of four bytes a pixel, 16384 bytes, each 200.
        std::vector<uint8_t> pixels(64 * 64 * 4, 200);
        GlApi().glGenTextures(2, mTextures);
        GlApi().glBindTexture(GL_TEXTURE_2D, mTextures[1]);
        GlApi().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        GlApi().glGenFramebuffers(1, &mFbo);
        GlApi().glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        GlApi().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTextures[1], 0);
        // The source texture is bound last, so the draws sample it and not the target they render
        // into.
        GlApi().glActiveTexture(GL_TEXTURE0);
        GlApi().glBindTexture(GL_TEXTURE_2D, mTextures[0]);
        GlApi().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        GlApi().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        GlApi().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GlApi().glViewport(0, 0, width, height);
        GlApi().glDisable(GL_DEPTH_TEST);
        GlApi().glDisable(GL_CULL_FACE);
        return true;
    }

    ~GlPlainLoop() override
    {
        if (mContext != nullptr)
        {
            // These names belong to the context, so they go before it is deleted.
            GlApi().glDeleteFramebuffers(1, &mFbo);
            GlApi().glDeleteTextures(2, mTextures);
            GlApi().glDeleteBuffers(3, mBuffers);
            GlApi().glDeleteVertexArrays(1, &mVao);
            GlApi().glDeleteProgram(mProgram);
            Sdl().SDL_GL_MakeCurrent(mWindow->GetSdlWindow(), nullptr);
            Sdl().SDL_GL_DeleteContext(mContext);
        }
    }

    void SmallDraws(int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            // A new tint for every draw means each one carries a uniform change and is not a plain
            // repeat of the last.
            mF += 0.001f;
            GlApi().glUniform4f(mTint, mF, 1, 1, 1);
            GlApi().glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        Wait();
    }

    void FullScreenPass() override
    {
        // Draws with the tint left by the last SmallDraws call.
        GlApi().glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        Wait();
    }

    void UploadTexture(const uint8_t* bgra, int width, int height) override
    {
        GlApi().glBindTexture(GL_TEXTURE_2D, mTextures[0]);
        // Storage is specified anew on each call, so the size may differ from the last one.
        // Four-byte pixels keep every row on GL's default 4-byte unpack alignment.
        GlApi().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        Wait();
    }

private:
    // Blocks until the GPU has passed a fence placed after the work so far, which puts that work
    // inside the caller's timing.
    static void Wait()
    {
        GLsync sync = GlApi().glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // Each try waits up to 100 ms, given in nanoseconds. The flush bit sends the fence to the
        // GPU; without it the wait might never end.
        while (GlApi().glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 100000000) == GL_TIMEOUT_EXPIRED)
        {
        }
        GlApi().glDeleteSync(sync);
    }

    std::unique_ptr<SdlWindow> mWindow;
    SDL_GLContext mContext = nullptr;
    GLuint mProgram = 0;
    GLint mTint = -1;
    GLuint mVao = 0;
    GLuint mBuffers[3] = {};
    GLuint mTextures[2] = {};
    GLuint mFbo = 0;
    float mF = 0;
};

} // namespace

std::unique_ptr<PlainGlLoop> CreatePlainGlLoop(int width, int height)
{
    auto loop = std::make_unique<GlPlainLoop>();
    // On failure the half-open loop is destroyed here and the caller gets null.
    if (!loop->Open(width, height))
    {
        return nullptr;
    }
    return loop;
}

} // namespace platform
