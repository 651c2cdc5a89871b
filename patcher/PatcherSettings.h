// PatcherSettings: where the patch server is and how to log in to it.
//
// Read from "quillon.ini" beside the program (keys Host, User, Password,
// MinimumRate and RateWindow, in any section) and then from the environment (QUILLON_HOST, QUILLON_USER,
// QUILLON_PASSWORD), a variable that is set winning over the file. The
// build's values are the defaults. The user name and password are never
// printed or logged.
#pragma once

#include <cstdint>
#include <string>

struct PatcherSettings
{
    // Host name or address, optionally with ":port".
    std::string host;
    std::string user;
    std::string password;
    // A download that brings fewer than minimumRate bytes a second over any
    // window of rateWindowSeconds counts as timed out. Values that are not
    // positive numbers are ignored.
    float minimumRate = 512.0f;
    float rateWindowSeconds = 30.0f;

    // The build's defaults.
    static PatcherSettings Defaults();

    // Applies the settings text of the file format (as "quillon.ini" holds).
    void ApplyText(const char* text, int32_t length);

    // Applies the file in the folder (when it exists) and then the environment.
    void Load(const std::string& programFolder);
};

// The settings file's name beside the program.
constexpr const char* kPatcherSettingsFile = "quillon.ini";
