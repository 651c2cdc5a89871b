// SwatchFile: reading and writing the swatch's companion files.
#include "worldfiles/SwatchFile.h"

bool SwatchFile::ReadCollision(const uint8_t*, std::size_t, SwatchInfo& swatch, std::string& error)
{
    swatch.ReleaseCollision();
    error = "not read yet";
    return false;
}

bool SwatchFile::ReadCustoms(const uint8_t*, std::size_t, SwatchInfo& swatch, std::string& error)
{
    swatch.Customs.RemoveAll();
    error = "not read yet";
    return false;
}

bool SwatchFile::ReadAnimations(const uint8_t*, std::size_t, SwatchInfo& swatch, std::string& error)
{
    swatch.Animations.RemoveAll();
    error = "not read yet";
    return false;
}

bool SwatchFile::WriteCollision(const SwatchInfo&, std::string& out, std::string& error)
{
    out.clear();
    error = "not written yet";
    return false;
}

bool SwatchFile::WriteCustoms(const SwatchInfo&, std::string& out, std::string& error)
{
    out.clear();
    error = "not written yet";
    return false;
}

bool SwatchFile::WriteAnimations(const SwatchInfo&, std::string& out, std::string& error)
{
    out.clear();
    error = "not written yet";
    return false;
}
