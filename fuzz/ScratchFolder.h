// A folder of the fuzz run's own for readers that take their bytes from
// files: made once below the system's temporary folder, removed at exit.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

inline const std::filesystem::path& ScratchFolder()
{
    static const std::filesystem::path folder = []
    {
        std::random_device random;
        std::filesystem::path made = std::filesystem::temp_directory_path() /
                                     ("vost-fuzz-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(made);
        static struct Remover
        {
            std::filesystem::path path;
            ~Remover()
            {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        } remover{made};
        return made;
    }();
    return folder;
}

inline void WriteScratchFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The save and localisation readers write below the user's documents folder:
// a fuzz run must point it elsewhere (ctest's replay does).
inline void RequireUserRoot()
{
    const char* root = std::getenv("VOST_USER_ROOT");
    if (root == nullptr || *root == '\0')
    {
        std::fputs("set VOST_USER_ROOT to a scratch folder before running this target\n", stderr);
        std::exit(2);
    }
}

// The engine writes paths with backslashes.
inline std::string EnginePath(const std::filesystem::path& path)
{
    std::string text = path.string();
    for (char& c : text)
    {
        if (c == '/')
        {
            c = '\\';
        }
    }
    return text;
}
