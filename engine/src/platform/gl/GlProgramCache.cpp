// The kept binaries of linked GL programs.
#include "platform/gl/GlProgramCache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

namespace platform
{
namespace
{
// Eight characters with no terminating zero, so compare and copy it by sizeof and not with string
// functions.
constexpr char kMagic[8] = {'V', 'O', 'S', 'T', 'P', 'R', 'G', '1'};

// 64-bit FNV-1a: XOR in a byte, then multiply, wrapping modulo 2^64. Empty text gives back the
// seed. The two seeds below turn one text into two different hashes, one for the file name and one
// for the check; changing either makes the files already stored unusable.
uint64_t Fnv1a(const std::string& text, uint64_t seed)
{
    uint64_t h = seed;
    for (unsigned char c : text)
    {
        h = (h ^ c) * 0x100000001B3ull;
    }
    return h;
}

constexpr uint64_t kNameSeed = 0xCBF29CE484222325ull;
constexpr uint64_t kCheckSeed = 0x84222325CBF29CE4ull;

// glGetString can return null, from which a std::string must not be built.
std::string DriverString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(GlApi().glGetString(name));
    return text != nullptr ? text : "";
}

// Lowest byte first on any machine: 0x0102 is stored as 02 01 and six zeros.
void PutU64(std::vector<char>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
    {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

uint64_t GetU64(const char* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
    {
        // The step through unsigned char matters: where char is signed, a byte of 0xFF would widen
        // to all ones and overwrite the higher bytes.
        v |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return v;
}

// Magic, check hash, binary format, then the binary.
constexpr size_t kHeaderBytes = sizeof(kMagic) + 8 + 8;
} // namespace

GlProgramCache::GlProgramCache(std::string folder) : mFolder(std::move(folder))
{
    mDriver = DriverString(GL_VENDOR) + "\n" + DriverString(GL_RENDERER) + "\n" + DriverString(GL_VERSION) + "\n";
    GLint formats = 0;
    GlApi().glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0)
    {
        // An empty folder is what IsEnabled tests, so with no binary format on offer both Load and
        // Store return at once.
        mFolder.clear();
    }
}

std::string GlProgramCache::ProgramText(const std::string& vertex, const std::string& fragment,
                                        const std::string& attributes)
{
    std::string text;
    text.reserve(vertex.size() + fragment.size() + attributes.size() + 2);
    // Zero bytes keep the three parts apart, so moving text from the end of one to the start of
    // the next gives a different key.
    text += attributes;
    text += '\0';
    text += vertex;
    text += '\0';
    text += fragment;
    return text;
}

std::string GlProgramCache::PathOf(const std::string& text) const
{
    char name[32];
    std::snprintf(name, sizeof(name), "%016llx.bin",
                  static_cast<unsigned long long>(Fnv1a(mDriver + text, kNameSeed)));
    return mFolder + "/" + name;
}

GLuint GlProgramCache::Load(const std::string& text) const
{
    if (!IsEnabled())
    {
        return 0;
    }
    std::ifstream in(PathOf(text), std::ios::binary);
    if (!in)
    {
        return 0;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is tested first so that the later reads stay inside the buffer. A header of 24
    // bytes with no binary behind it is refused too.
    if (bytes.size() <= kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0 ||
        GetU64(bytes.data() + sizeof(kMagic)) != Fnv1a(mDriver + text, kCheckSeed))
    {
        return 0;
    }
    const auto format = static_cast<GLenum>(GetU64(bytes.data() + sizeof(kMagic) + 8));
    const size_t length = bytes.size() - kHeaderBytes;
    if (length > static_cast<size_t>(INT32_MAX))
    {
        return 0;
    }
    GLuint program = GlApi().glCreateProgram();
    GlApi().glProgramBinary(program, format, bytes.data() + kHeaderBytes, static_cast<GLsizei>(length));
    GLint ok = 0;
    GlApi().glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0)
    {
        GlApi().glDeleteProgram(program);
        // A refused binary sets no error worth keeping.
        while (GlApi().glGetError() != GL_NO_ERROR)
        {
        }
        return 0;
    }
    return program;
}

bool GlProgramCache::Store(const std::string& text, GLuint program) const
{
    if (!IsEnabled())
    {
        return false;
    }
    GLint length = 0;
    GlApi().glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
    {
        return false;
    }
    std::vector<char> bytes(kMagic, kMagic + sizeof(kMagic));
    PutU64(bytes, Fnv1a(mDriver + text, kCheckSeed));
    const size_t formatAt = bytes.size();
    // Holds the place of the format, which is known only after the driver has written the binary;
    // the loop below fills it in at offset 16.
    PutU64(bytes, 0);
    bytes.resize(kHeaderBytes + static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    GlApi().glGetProgramBinary(program, length, &written, &format, bytes.data() + kHeaderBytes);
    if (written <= 0)
    {
        return false;
    }
    // The driver may write less than it announced, so the unused tail is cut off.
    bytes.resize(kHeaderBytes + static_cast<size_t>(written));
    for (int i = 0; i < 8; ++i)
    {
        bytes[formatAt + i] = static_cast<char>((static_cast<uint64_t>(format) >> (8 * i)) & 0xFF);
    }
    std::error_code error;
    std::filesystem::create_directories(mFolder, error);
    const std::string path = PathOf(text);
    // The process id keeps two processes storing the same program from writing to one temporary
    // file.
    const std::string part = path + "." + std::to_string(getpid()) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        {
            out.close();
            std::filesystem::remove(part, error);
            return false;
        }
    }
    std::filesystem::rename(part, path, error);
    if (error)
    {
        std::filesystem::remove(part, error);
        return false;
    }
    return true;
}

} // namespace platform
