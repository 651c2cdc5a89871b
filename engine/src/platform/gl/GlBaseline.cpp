// Plain OpenGL loops beside the graphics benchmark's device loops.
#include "platform/GraphicsBaseline.h"

#include "platform/gl/GlGraphicsDevice.h"
#include "platform/sdl/SdlWindow.h"

#include <vector>

namespace platform
{

namespace
{

const char* const kVertex = "#version 330 core\n"
                            "in vec4 inPosition; in vec2 inTexCoord0; out vec2 uv;\n"
                            "void main() { gl_Position = inPosition; uv = inTexCoord0; }\n";
const char* const kFragment = "#version 330 core\n"
                              "uniform sampler2D S; uniform vec4 Tint; in vec2 uv; out vec4 outColor;\n"
                              "void main() { outColor = texture(S, uv) * Tint; }\n";

class GlPlainLoop : public PlainGlLoop
{
public:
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
        SDL_GL_SetSwapInterval(0);
        mProgram = glCreateProgram();
        GLuint vs = glCreateShader(GL_VERTEX_SHADER);
        GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(vs, 1, &kVertex, nullptr);
        glShaderSource(fs, 1, &kFragment, nullptr);
        glCompileShader(vs);
        glCompileShader(fs);
        glAttachShader(mProgram, vs);
        glAttachShader(mProgram, fs);
        glBindAttribLocation(mProgram, 0, "inPosition");
        glBindAttribLocation(mProgram, 5, "inTexCoord0");
        glLinkProgram(mProgram);
        glDeleteShader(vs);
        glDeleteShader(fs);
        glUseProgram(mProgram);
        glUniform1i(glGetUniformLocation(mProgram, "S"), 0);
        mTint = glGetUniformLocation(mProgram, "Tint");

        glGenVertexArrays(1, &mVao);
        glBindVertexArray(mVao);
        const float p3[12] = {-1, 1, 0, 1, 1, 0, 1, -1, 0, -1, -1, 0};
        const float t2[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        const uint16_t q[6] = {0, 1, 2, 0, 2, 3};
        glGenBuffers(3, mBuffers);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(p3), p3, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glEnableVertexAttribArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[1]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(t2), t2, GL_STATIC_DRAW);
        glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glEnableVertexAttribArray(5);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[2]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(q), q, GL_STATIC_DRAW);

        std::vector<uint8_t> pixels(64 * 64 * 4, 200);
        glGenTextures(2, mTextures);
        glBindTexture(GL_TEXTURE_2D, mTextures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &mFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTextures[1], 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, mTextures[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        return true;
    }

    ~GlPlainLoop() override
    {
        if (mContext != nullptr)
        {
            glDeleteFramebuffers(1, &mFbo);
            glDeleteTextures(2, mTextures);
            glDeleteBuffers(3, mBuffers);
            glDeleteVertexArrays(1, &mVao);
            glDeleteProgram(mProgram);
            SDL_GL_MakeCurrent(mWindow->GetSdlWindow(), nullptr);
            SDL_GL_DeleteContext(mContext);
        }
    }

    void SmallDraws(int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            mF += 0.001f;
            glUniform4f(mTint, mF, 1, 1, 1);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        Wait();
    }

    void FullScreenPass() override
    {
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        Wait();
    }

    void UploadTexture(const uint8_t* bgra, int width, int height) override
    {
        glBindTexture(GL_TEXTURE_2D, mTextures[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        Wait();
    }

private:
    static void Wait()
    {
        GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        while (glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 100000000) == GL_TIMEOUT_EXPIRED)
        {
        }
        glDeleteSync(sync);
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
    if (!loop->Open(width, height))
    {
        return nullptr;
    }
    return loop;
}

} // namespace platform
