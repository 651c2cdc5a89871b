// The whole program: tolvent runs as a child process on the null platform
// with its user folder in a temporary folder, until a frame count, a close
// of its window or a SIGTERM ends it. Each run is bounded in time.
#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Paths go into a shell line in single quotes; the temporary folder's name has none.
std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

class TolventProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Logging on from the start, so every step reaches the log.
        std::filesystem::create_directories(GameFolder() / "Config");
        std::ofstream(GameFolder() / "Config" / "Config.ini", std::ios::binary) << "DoLogging: true\r\n";
    }

    std::filesystem::path GameFolder() const
    {
        return std::filesystem::path(mRoot.Path()) / "My Games" / "Tamberly Solvane Zero";
    }
    std::string Log() const { return ReadText(GameFolder() / "Logs" / "Log.txt"); }

    // Runs the shell line with the program's environment; the exit status of
    // the program, or -1 when none was recorded.
    int RunScript(const std::string& body)
    {
        const std::string codeFile = mRoot.Path("exit-code");
        const std::string script = "export VOST_PLATFORM=null VOST_USER_ROOT=" + Quote(mRoot.Path()) +
                                   "; T=" + Quote(VOST_TOLVENT) + "; OUT=" + Quote(mRoot.Path("stdout")) +
                                   "; LOG=" + Quote((GameFolder() / "Logs" / "Log.txt").string()) + "; " +
                                   body + "; echo $code > " + Quote(codeFile);
        const std::string scriptFile = mRoot.Path("run.sh");
        std::ofstream(scriptFile, std::ios::binary) << script << "\n";
        const std::string command = "sh " + Quote(scriptFile);
        std::system(command.c_str());
        std::ifstream in(codeFile);
        int code = -1;
        in >> code;
        return code;
    }

    void ExpectSettingsWritten() const
    {
        for (const char* name : {"Config.ini", "ControlBindings.bnd", "ConsoleMemory.txt"})
        {
            EXPECT_TRUE(std::filesystem::exists(GameFolder() / "Config" / name)) << name;
        }
        // The settings keep what they were started with.
        EXPECT_NE(ReadText(GameFolder() / "Config" / "Config.ini").find("DoLogging: true"),
                  std::string::npos);
    }

    platformtest::TempFolder mRoot;
};

// Each line names its step with its start time; their order is the run's.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& steps)
{
    size_t at = 0;
    for (const std::string& step : steps)
    {
        const size_t found = log.find(": " + step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
        at = found + 1;
    }
}

const std::vector<std::string> kStartup = {
    "VBaseGame::preinit",
    "Caching primary monitor dimensions...",
    "VBaseGame::addStreamSources",
    "#### Show splash screen!!! (This needs to happen as soon as possible!)",
    "#### Load version info.",
    "Lib config:",
    "Loading config vars from file...",
    "Initializing localization... (CRITICAL)",
    "Load table of contents...",
    "VBaseGame::AddLocLanguages",
    "VBaseGame::AddLocStringFiles",
    "Set default path...",
    "Registering console command callbacks...",
    "Running command line arguments (first pass)...",
    "Get and parse screen modes...",
    "Initializing localization... (NON-CRITICAL)",
    "VBaseGame::init",
    "Set current screen res...",
    "Date and time logging...",
    "Setting up windows...",
    "Default RNG seeding",
    "Initializing frame time array",
    "Initializing step num array",
    "VBaseGame::initSubSystems",
    " -- Init input",
    " -- Init renderer",
    "Presenting a blank scene",
    " -- Init audio",
    "Initialize console...",
    "Load console memory...",
    "VBaseGame::CreateRenderPasses",
    "VBaseGame::CreateSoundGroups",
    "VBaseGame::postinit",
    "#### Initialization took ",
    "Running command line arguments (second pass)...",
};

const std::vector<std::string> kTeardown = {
    "VBaseGame::Shutdown",      "Teardown: save manager",         "Teardown: data-tree cache",
    "Teardown: menu manager",   "Teardown: collision world",      "Teardown: handle registry",
    "Teardown: renderer",       "Teardown: audio manager",        "Teardown: input recorder",
    "Teardown: tick manager",   "Teardown: input action manager", "Teardown: input handler",
    "Teardown: stream manager", "Teardown: sequence manager",     "Teardown: log",
};

// Every file the start asks for is there: the stream manager's debug line
// for each path no source holds names the misses, and only files that may
// be absent may miss.
TEST_F(TolventProgramTest, AStartFindsEveryFileTheGameAndEngineShip)
{
    const int code = RunScript("VOST_NULL_FRAMES=60 timeout 120 \"$T\" > \"$OUT\" 2>&1 </dev/null; code=$?");
    const std::string out = ReadText(mRoot.Path("stdout"));
    ASSERT_EQ(code, 0) << out;
    // Files looked for only when present ("ntsc.pal", which would stand in
    // for the CRT reference picture) are probed without a miss, so none is
    // listed here.
    const std::vector<std::string> optional = {};
    // The game's own files that data/ does not make yet; each goes from this
    // list when it does. ("title_text.dds" and "calibration.dds", also the
    // game's and also missing, are not asked for in these frames.)
    const std::vector<std::string> knownMissing = {};
    const std::string marker = "no stream source holds \"";
    std::vector<std::string> missed;
    for (size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + 1))
    {
        const size_t start = at + marker.size();
        const size_t end = out.find('"', start);
        ASSERT_NE(end, std::string::npos) << out;
        missed.push_back(out.substr(start, end - start));
    }
    for (const std::string& path : missed)
    {
        const auto listed = [&](const std::vector<std::string>& list)
        { return std::find(list.begin(), list.end(), path) != list.end(); };
        EXPECT_TRUE(listed(optional) || listed(knownMissing)) << "the start missed " << path;
    }
    // The known-missing list names only files that still miss.
    for (const std::string& path : knownMissing)
    {
        EXPECT_NE(std::find(missed.begin(), missed.end(), path), missed.end())
            << path << " is found now: take it off the known-missing list";
    }
}

TEST_F(TolventProgramTest, FrameCountRunsTheWholeLifecycleAndExitsCleanly)
{
    const int code = RunScript("VOST_NULL_FRAMES=30 timeout 120 \"$T\" > \"$OUT\" 2>&1 </dev/null; code=$?");
    EXPECT_EQ(code, 0) << ReadText(mRoot.Path("stdout"));
    const std::string log = Log();
    ExpectInOrder(log, kStartup);
    ExpectInOrder(log, kTeardown);
    // Every line carries the seconds since the timer started: "%010.4f: ".
    const std::regex stamped(R"(\d{5}\.\d{4}: VBaseGame::init\r\n)");
    EXPECT_TRUE(std::regex_search(log, stamped)) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(Initialization took \d+\.\d+ seconds)"))) << log;
    ExpectSettingsWritten();
}

// The log's lines without their time stamps and line ends.
std::vector<std::string> LogLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    const std::regex stamp(R"(^\d{5}\.\d{4}: )");
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        lines.push_back(std::regex_replace(line, stamp, ""));
    }
    return lines;
}

// The start-up from preinit to the command line's second pass and the whole
// shutdown, line for line; "..." stands for the frames between, whose lines
// depend on the machine's speed, and "#" for the start-up's duration. A
// deliberate change of the start-up or shutdown updates TolventStartupLog.txt.
std::vector<std::string> StartupAndShutdown(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    bool inStartup = false;
    bool inShutdown = false;
    for (const std::string& line : lines)
    {
        inStartup = inStartup || line == "VBaseGame::preinit";
        if (line == "VBaseGame::Shutdown" && !inShutdown)
        {
            inShutdown = true;
            out.push_back("...");
        }
        if (inStartup || inShutdown)
        {
            out.push_back(std::regex_replace(line, std::regex(R"(took \d+\.\d+ seconds)"), "took # seconds"));
        }
        if (line == "Running command line arguments (second pass)...")
        {
            inStartup = false;
        }
    }
    return out;
}

TEST_F(TolventProgramTest, StartupAndShutdownLogTheSameStepsLineForLine)
{
    const int code = RunScript("VOST_NULL_FRAMES=30 timeout 120 \"$T\" > \"$OUT\" 2>&1 </dev/null; code=$?");
    ASSERT_EQ(code, 0) << ReadText(mRoot.Path("stdout"));
    const std::vector<std::string> expected =
        LogLines(ReadText(std::string(VOST_TEST_SOURCE_DIR) + "/TolventStartupLog.txt"));
    ASSERT_GT(expected.size(), 100u);
    const std::vector<std::string> actual = StartupAndShutdown(LogLines(Log()));
    const size_t common = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < common; ++i)
    {
        ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1 << " of the start-up and shutdown\n" << Log();
    }
    EXPECT_EQ(actual.size(), expected.size()) << Log();
}

TEST_F(TolventProgramTest, TheGameFolderStartsWithoutAMissingTextOrADeveloperError)
{
    // The program's folder holds the game's packages: the start finds its
    // tables and files there, so no placeholder text and no error reach the log.
    const int code = RunScript("VOST_NULL_FRAMES=20 timeout 120 \"$T\" > \"$OUT\" 2>&1 </dev/null; code=$?");
    EXPECT_EQ(code, 0) << ReadText(mRoot.Path("stdout"));
    const std::string log = Log();
    ASSERT_NE(log.find("#### Initialization took "), std::string::npos) << log;
    for (const char* bad : {"[String", "[File", "[Unable to resolve", "Dev Error", "No stream source", "refused",
                            "could not be read", "was not loaded"})
    {
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    }
}

TEST_F(TolventProgramTest, WithoutADisplayTheProgramSaysSoAndFails)
{
    // The real backend with no display named and no headless driver asked for;
    // a program that ran on unseen would be stopped by the timeout (status 124).
    const int code = RunScript("unset VOST_PLATFORM SDL_VIDEODRIVER DISPLAY WAYLAND_DISPLAY;"
                               " timeout 60 \"$T\" > \"$OUT\" 2>&1 </dev/null; code=$?");
    const std::string out = ReadText(mRoot.Path("stdout"));
    EXPECT_EQ(code, 1) << out;
    for (const char* part : {"no display", "VOST_PLATFORM=null", "SDL_VIDEODRIVER=offscreen"})
    {
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
    }
    // Nothing of the game ran.
    EXPECT_FALSE(std::filesystem::exists(GameFolder() / "Logs" / "Log.txt"));
}

TEST_F(TolventProgramTest, ClosingTheWindowEndsTheRunInOrder)
{
    // Nothing else ends this run: without the close it runs into the timeout (status 124).
    const int code =
        RunScript("VOST_NULL_CLOSE_AFTER=20 timeout 120 \"$T\" > \"$OUT\" 2>&1 </dev/null; code=$?");
    EXPECT_EQ(code, 0) << ReadText(mRoot.Path("stdout"));
    const std::string log = Log();
    ExpectInOrder(log, {"#### Initialization took ", "Exiting"});
    ExpectInOrder(log, kTeardown);
    ExpectSettingsWritten();
}

TEST_F(TolventProgramTest, TerminationSignalEndsTheRunInOrder)
{
    // Start, wait until the frames run, then SIGTERM; a program still alive
    // 60 s later is killed, so the run is bounded.
    const int code =
        RunScript("\"$T\" > \"$OUT\" 2>&1 </dev/null & pid=$!;"
                  " i=0; while [ $i -lt 600 ] && ! grep -q 'Initialization took' \"$LOG\" 2>/dev/null;"
                  " do sleep 0.1; i=$((i+1)); done;"
                  " sleep 0.2; kill -TERM $pid;"
                  " i=0; while [ $i -lt 600 ] && kill -0 $pid 2>/dev/null; do sleep 0.1; i=$((i+1)); done;"
                  " kill -KILL $pid 2>/dev/null; wait $pid; code=$?");
    EXPECT_EQ(code, 0) << ReadText(mRoot.Path("stdout"));
    const std::string log = Log();
    ExpectInOrder(log, {"#### Initialization took ", "Exiting"});
    ExpectInOrder(log, kTeardown);
    ExpectSettingsWritten();
}
} // namespace
