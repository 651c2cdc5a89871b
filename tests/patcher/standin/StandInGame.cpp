// Stand-in for the game in the patcher's end-to-end test.
//
// Started by quillon without arguments: appends "started" to "started.txt"
// beside itself. Started by the test as "--linger <milliseconds> <file>
// <report>": stays running that long, then copies the file's content to the
// report, so the test sees what was installed while the game still ran.
// Started as "--until <file> <milliseconds>": stays running until the file
// exists, at most that long.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    const std::filesystem::path self = std::filesystem::absolute(argv[0]);
    if (argc == 5 && std::string(argv[1]) == "--linger")
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[2])));
        std::ifstream in(argv[3], std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(argv[4], std::ios::binary) << content;
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--until")
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::stoi(argv[3]));
        while (!std::filesystem::exists(argv[2]) && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }
    std::ofstream(self.parent_path() / "started.txt", std::ios::app) << "started\n";
    return 0;
}
