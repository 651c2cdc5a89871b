// Patcher settings from the settings file and the environment.
#include "patcher/PatcherSettings.h"

#include "foundation/IniFile.h"
#include "foundation/VString.h"
#include "platform/Files.h"

#include <cstdlib>
#include <vector>

#ifndef QUILLON_DEFAULT_HOST
#define QUILLON_DEFAULT_HOST ""
#endif
#ifndef QUILLON_DEFAULT_USER
#define QUILLON_DEFAULT_USER ""
#endif
#ifndef QUILLON_DEFAULT_PASSWORD
#define QUILLON_DEFAULT_PASSWORD ""
#endif

namespace
{
void TakePositive(const char* text, float& out)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end != text && *end == 0 && value > 0.0 && value < 1e9)
    {
        out = static_cast<float>(value);
    }
}

void OnEntry(const char* section, const char* key, const char* value, void* user)
{
    PatcherSettings& settings = *static_cast<PatcherSettings*>(user);
    const VString name(key);
    if (name.EqualsNoCase("Host"))
    {
        settings.host = value;
    }
    else if (name.EqualsNoCase("User"))
    {
        settings.user = value;
    }
    else if (name.EqualsNoCase("Password"))
    {
        settings.password = value;
    }
    else if (name.EqualsNoCase("MinimumRate"))
    {
        TakePositive(value, settings.minimumRate);
    }
    else if (name.EqualsNoCase("RateWindow"))
    {
        TakePositive(value, settings.rateWindowSeconds);
    }
}

void TakeEnvironment(const char* name, std::string& out)
{
    if (const char* value = std::getenv(name))
    {
        out = value;
    }
}
} // namespace

PatcherSettings PatcherSettings::Defaults()
{
    PatcherSettings settings;
    settings.host = QUILLON_DEFAULT_HOST;
    settings.user = QUILLON_DEFAULT_USER;
    settings.password = QUILLON_DEFAULT_PASSWORD;
    return settings;
}

void PatcherSettings::ApplyText(const char* text, int32_t length)
{
    IniFile::Scratch scratch;
    IniFile::Tokenize(scratch, text, length, &OnEntry, this);
}

void PatcherSettings::Load(const std::string& programFolder)
{
    std::vector<std::uint8_t> bytes;
    if (platform::ReadWholeFile(programFolder + "/" + kPatcherSettingsFile, bytes) && !bytes.empty())
    {
        ApplyText(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    }
    TakeEnvironment("QUILLON_HOST", host);
    TakeEnvironment("QUILLON_USER", user);
    TakeEnvironment("QUILLON_PASSWORD", password);
}
