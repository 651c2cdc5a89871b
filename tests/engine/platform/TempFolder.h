// A fresh folder under the system's temporary folder, removed with its content.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace platformtest
{

// Creates a randomly named folder, drawing new names until create_directory reports that it made
// one, so a folder that already exists is not taken over. The destructor deletes the whole tree
// and drops errors, since it must not throw. Copying is deleted because two owners would remove
// the same folder.
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device seed;
        std::mt19937_64 random(seed());
        auto base = std::filesystem::temp_directory_path();
        do
        {
            mPath = base / ("vost-platform-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(mPath));
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path() const { return mPath.string(); }
    std::string Path(const std::string& relative) const { return (mPath / relative).string(); }

private:
    std::filesystem::path mPath;
};

} // namespace platformtest
