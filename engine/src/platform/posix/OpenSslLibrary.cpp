// The TLS library opened on first use.
#include "platform/posix/OpenSslLibrary.h"

#include <dlfcn.h>

namespace platform
{

namespace
{
// Opens the TLS library at run time and fills a table of function pointers from the name list in
// the header. Load and Get both go through one static result, so the opening happens once and its
// outcome, table and problem text together, serves the whole process.
static_assert(OPENSSL_VERSION_MAJOR == 3, "the library name below is that of OpenSSL 3");
constexpr const char* kSslName = "libssl.so.3";

struct Loaded
{
    OpenSslFunctions table;
    std::string problem;
};

Loaded Open()
{
    Loaded out;
    // Never closed: OpenSSL keeps per-thread state until the process ends.
    void* library = dlopen(kSslName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        out.problem = std::string("TLS unavailable: ") + (reason != nullptr ? reason : kSslName);
        return out;
    }
    // The library's own dependencies (the crypto library) are searched too.
#define VOST_OPENSSL_FIND(name)                                                                              \
    out.table.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                             \
    if (out.table.name == nullptr && out.problem.empty())                                                    \
    {                                                                                                        \
        out.problem = std::string("TLS unavailable: ") + kSslName + " has no " #name;                        \
    }
    // Expands to one lookup per listed name. The search goes on after a miss, but only the first
    // missing name is kept as the problem.
    VOST_OPENSSL_FUNCTIONS(VOST_OPENSSL_FIND)
#undef VOST_OPENSSL_FIND
    return out;
}

const Loaded& Once()
{
    // A failure is kept like a success: later calls return the same problem without trying again.
    static const Loaded loaded = Open();
    return loaded;
}
} // namespace

bool OpenSslLibrary::Load(std::string& problem)
{
    problem = Once().problem;
    return problem.empty();
}

const OpenSslFunctions& OpenSslLibrary::Get()
{
    return Once().table;
}

} // namespace platform
