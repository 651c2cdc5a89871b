// Fuzz target: the configuration file reader over registered variables of
// every type. Values that survive one write and read must survive a second.
#include "foundation/VConfigVarMgr.h"

#include "ExactCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
int gCalls = 0;
void Count()
{
    ++gCalls;
}

// Section and key of each variable in RegisterAll; a variable added there is compared only if it
// is listed here as well. Version is registered under None() and asked for by the section text
// "NULL".
const char* const kKeys[][2] = {{"NULL", "Version"}, {"Video", "Width"}, {"Video", "Gamma"},
                                {"Video", "VSync"},  {"Video", "Mode"},  {"Camera", "Tint"}};

void RegisterAll(VConfigVarMgr& mgr)
{
    const HashedString video = HashedString::FromText("Video");
    mgr.RegisterInt(HashedString::None(), HashedString::FromText("Version"), 1, &Count);
    mgr.RegisterInt(video, HashedString::FromText("Width"), 640, &Count);
    mgr.RegisterFloat(video, HashedString::FromText("Gamma"), 1.0f, &Count);
    mgr.RegisterBool(video, HashedString::FromText("VSync"), true, &Count);
    mgr.RegisterString(video, HashedString::FromText("Mode"), HashedString::FromText("Windowed"), &Count);
    mgr.RegisterColor(HashedString::FromText("Camera"), HashedString::FromText("Tint"), 1, 1, 1, 1, &Count);
}

// Prints the variables one per line in the order of kKeys, so two managers can be compared as
// plain strings.
std::string Values(VConfigVarMgr& mgr)
{
    std::string all;
    for (const auto& entry : kKeys)
    {
        VString line;
        mgr.PrintVar(HashedString::FromText(entry[0]), HashedString::FromText(entry[1]), line, true);
        all += line.GetText();
        all += '\n';
    }
    return all;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The cap of 1 MiB also keeps the size within int32_t for the cast below.
    if (size > 1 << 20)
    {
        return 0;
    }
    const std::unique_ptr<char[]> text = ExactCopy(data, size);

    // Starts from a new manager, so no value set by an earlier input remains.
    VConfigVarMgr::DestroyInstance();
    VConfigVarMgr* first = VConfigVarMgr::GetInstance();
    RegisterAll(*first);
    first->ApplyText(text.get(), static_cast<int32_t>(size), HashedString::None());
    const std::string written = first->FormatSet(HashedString::None());
    // Taken after parsing, because the input may hold text the reader does not accept; the round
    // trip is judged against what was kept. Both strings must be taken before the instance is
    // destroyed.
    const std::string values = Values(*first);

    VConfigVarMgr::DestroyInstance();
    VConfigVarMgr* second = VConfigVarMgr::GetInstance();
    RegisterAll(*second);
    // The second pass applies its text with callbacks deferred, and deferral is switched off
    // before the values are compared, so that path is covered as well.
    second->SetDeferCallbacks(true);
    second->ApplyText(written.data(), static_cast<int32_t>(written.size()), HashedString::None());
    second->SetDeferCallbacks(false);
    if (Values(*second) != values)
    {
        std::abort();
    }
    VConfigVarMgr::DestroyInstance();
    return 0;
}
