// Test helper: a temporary documents folder named by VOST_USER_ROOT, and the
// engine form ("\tmp\...") of paths below it.
#pragma once

#include "engine/platform/TempFolder.h"

#include <cstdlib>
#include <string>

namespace foundationtest
{

inline std::string EngineForm(std::string path)
{
    for (char& c : path)
    {
        if (c == '/')
        {
            c = '\\';
        }
    }
    return path;
}

class UserFolder
{
public:
    UserFolder()
    {
        const char* old = std::getenv("VOST_USER_ROOT");
        mHadOld = old != nullptr;
        if (mHadOld)
        {
            mOld = old;
        }
        setenv("VOST_USER_ROOT", mTemp.Path().c_str(), 1);
    }
    ~UserFolder()
    {
        if (mHadOld)
        {
            setenv("VOST_USER_ROOT", mOld.c_str(), 1);
        }
        else
        {
            unsetenv("VOST_USER_ROOT");
        }
    }
    UserFolder(const UserFolder&) = delete;
    UserFolder& operator=(const UserFolder&) = delete;

    // System path below the documents folder.
    std::string Path(const std::string& relative = "") const
    {
        return relative.empty() ? mTemp.Path() : mTemp.Path(relative);
    }
    // Engine form of the same.
    std::string Engine(const std::string& relative = "") const { return EngineForm(Path(relative)); }

private:
    platformtest::TempFolder mTemp;
    std::string mOld;
    bool mHadOld = false;
};

} // namespace foundationtest
