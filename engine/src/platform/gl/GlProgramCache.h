// GlProgramCache: linked GL programs kept as the driver's own binaries in a
// folder of the user's cache, so that a later start links each program from
// its binary instead of compiling its sources again.
//
// A binary is filed under a hash of the driver's vendor, renderer and
// version strings and of the program's sources and attribute bindings; the
// file repeats a second hash of the same text, checked before the binary is
// given to the driver. A missing, short, foreign or refused file only means
// the program is compiled as usual (and filed anew). Files are written whole
// under a temporary name and then renamed, so processes sharing the folder
// never read half a file. Internal to the GL backend; main thread only.
#pragma once

#include "platform/gl/GlGraphicsDevice.h"

#include <string>

namespace platform
{

class GlProgramCache
{
public:
    // Files under `folder` (made when the first binary is stored); an empty
    // folder keeps nothing. The current context's driver names the files.
    explicit GlProgramCache(std::string folder);

    bool IsEnabled() const { return !mFolder.empty(); }

    // The text that names one program: its sources and attribute bindings.
    static std::string ProgramText(const std::string& vertex, const std::string& fragment,
                                   const std::string& attributes);

    // A program linked from the kept binary of `text`; 0 when none is kept or
    // the driver does not take it.
    GLuint Load(const std::string& text) const;

    // Keeps the binary of a linked program made from `text`. False when the
    // driver gives none or the file cannot be written.
    bool Store(const std::string& text, GLuint program) const;

    // The file that holds the binary of `text`.
    std::string PathOf(const std::string& text) const;

private:
    std::string mFolder;
    std::string mDriver;
};

} // namespace platform
