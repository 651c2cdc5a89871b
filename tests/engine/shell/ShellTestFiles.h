// Test helper: a content folder registered with the stream manager, and the
// user's documents folder, both temporary.
#pragma once

#include "engine/foundation/UserFolder.h"
#include "foundation/VStreamMgr.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace shelltest
{

// Gives a test temporary content and documents folders and fills them with files for the engine to
// read. ContentFolders registers the content folder for its lifetime, and both of its writers go
// through WriteFile, which creates the parent folders and replaces a file that exists.
inline void WriteFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ContentFolders
{
public:
    ContentFolders()
    {
        // Drops sources left by an earlier test.
        VStreamMgr::DestroyInstance();
        VStreamMgr::GetInstance()->AddFolderSource(foundationtest::EngineForm(mContent.Path()).c_str());
    }
    // Runs before the members are destroyed, so the manager goes before its folder.
    ~ContentFolders() { VStreamMgr::DestroyInstance(); }

    void Content(const std::string& relative, const std::string& text)
    {
        WriteFile(mContent.Path(relative), text);
    }
    // Below <documents>/My Games/VOST Core/.
    void User(const std::string& relative, const std::string& text) { WriteFile(UserPath(relative), text); }
    std::string UserPath(const std::string& relative) const
    {
        return mUser.Path("My Games/VOST Core/" + relative);
    }

private:
    foundationtest::UserFolder mUser;
    platformtest::TempFolder mContent;
};

} // namespace shelltest
