// Every content tool run as a shell runs it: the help it prints, the usage
// errors, outputs that would land on the input, and sources that are folders.
#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Starts the built tools through the shell and judges them by exit status, the two output streams
// and the files left on disk. The fixture's Run quotes the arguments, sends both streams to files
// in a temporary folder and returns them with the status as an Outcome. The tests hold the tools
// to one contract: 0 for success or help, 2 for a wrong command line, 1 for a source that is empty
// or cut short. A refused run must also leave its input unchanged and create no output.
struct Outcome
{
    // Stays -1 only until Run sets it; an exit status is never negative.
    int status = -1;
    std::string out;
    std::string err;
};

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// is written by closing, adding an escaped quote and opening again: it's becomes 'it'\''s'. Paths
// with spaces and empty arguments survive as well.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
    {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// A file that is missing or cannot be opened gives an empty string, so comparing with a non-empty
// source also catches a deleted input.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Cuts and refills an existing file in place, so hard links to it still share the new content.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ToolCommandLineTest : public ::testing::Test
{
protected:
    // Runs the tool to its end before returning. The two capture files are overwritten by the next
    // call, so their text is copied into the Outcome at once.
    Outcome Run(const std::string& tool, const std::vector<std::string>& args)
    {
        std::string line = Quote(tool);
        for (const std::string& arg : args)
        {
            line += " " + Quote(arg);
        }
        line += " >" + Quote(mFolder.Path("stdout.txt")) + " 2>" + Quote(mFolder.Path("stderr.txt"));
        Outcome outcome;
        const int status = std::system(line.c_str());
        // A shell reports a child killed by a signal as 128 plus its number. The same sum is used
        // when the signal ends the shell's own process, so a crash gives one value either way,
        // such as 139 for signal 11.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome.out = ReadFile(mFolder.Path("stdout.txt"));
        outcome.err = ReadFile(mFolder.Path("stderr.txt"));
        return outcome;
    }

    std::string Path(const std::string& name) const { return mFolder.Path(name); }

    platformtest::TempFolder mFolder;
};

// The name must be the word the tool prints after "usage: ", since the tests build the expected
// text from it.
struct Tool
{
    const char* name;
    const char* program;
};

const Tool kTools[] = {
    {"pal", VOST_PAL_TOOL},   {"pix", VOST_PIX_TOOL}, {"loc", VOST_LOC_TOOL},   {"vdd", VOST_VDD_TOOL},
    {"vpk", VOST_VPK_TOOL},   {"sfx", VOST_SFX_TOOL}, {"tune", VOST_TUNE_TOOL}, {"font", VOST_FONT_TOOL},
    {"fx", VOST_FX_TOOL},     {"mesh", VOST_MESH_TOOL}, {"map", VOST_MAP_TOOL},   {"swatch", VOST_SWATCH_TOOL},
};

TEST_F(ToolCommandLineTest, HelpGoesToStandardOutputWithStatusZero)
{
    for (const Tool& tool : kTools)
    {
        for (const char* ask : {"--help", "-h"})
        {
            const Outcome outcome = Run(tool.program, {ask});
            EXPECT_EQ(outcome.status, 0) << tool.name << " " << ask << "\n" << outcome.err;
            // Help has to open with the usage line. The space after the name keeps a longer tool
            // name from matching.
            EXPECT_EQ(outcome.out.rfind(std::string("usage: ") + tool.name + " ", 0), 0u)
                << tool.name << " " << ask << "\n" << outcome.out;
            EXPECT_EQ(outcome.err, "") << tool.name << " " << ask;
        }
    }
}

TEST_F(ToolCommandLineTest, UsageErrorsGoToStandardErrorWithStatusTwo)
{
    for (const Tool& tool : kTools)
    {
        // No arguments is too few for these tools and six plain words are too many or make no
        // sense, so both must end in the usage text.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{}, std::vector<std::string>{"a", "b", "c", "d", "e", "f"}})
        {
            const Outcome outcome = Run(tool.program, args);
            EXPECT_EQ(outcome.status, 2) << tool.name << " with " << args.size() << " arguments";
            // Searched for anywhere, because a line saying what was wrong may come first.
            EXPECT_NE(outcome.err.find(std::string("usage: ") + tool.name + " "), std::string::npos)
                << tool.name << "\n" << outcome.err;
            EXPECT_EQ(outcome.out, "") << tool.name;
        }
    }
}

TEST_F(ToolCommandLineTest, BadOptionValuesAreUsageErrors)
{
    // The tune is a good one, so only the option can be the cause of the refusal.
    WriteFile(Path("t.tune"), "pulse1 c\n");
    // The values cover text, zero, negatives and numbers with letters after them. 0x100000000 is
    // 4294967296, one more than 32 bits can hold, so it must not wrap round to effect 0.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--wav", "--rate", "fast"}, {"--wav", "--rate", "0"}, {"--wav", "--rate", "44100x"},
          {"--wav", "--seconds", "-1"}, {"--wav", "--seconds", "1s"}, {"--wav", "--effect", "reverb"},
          {"--wav", "--effect", "0x100000000"}, {"--wav", "--effect", "-1"}, {"--bogus"}})
    {
        std::vector<std::string> args = options;
        args.push_back(Path("t.tune"));
        args.push_back(Path("t.wav"));
        const Outcome outcome = Run(VOST_TUNE_TOOL, args);
        EXPECT_EQ(outcome.status, 2) << options.back();
        EXPECT_NE(outcome.err.find("usage: tune "), std::string::npos) << options.back();
        EXPECT_FALSE(fs::exists(Path("t.wav"))) << options.back();
    }
}

// A tool given an output that is its input by another road refuses it and
// leaves the input as it was.
TEST_F(ToolCommandLineTest, OutputThatIsTheInputIsRefusedAndNothingWritten)
{
    // The inputs carry an extension that the tool accepts for its output, so a refusal cannot be
    // blamed on the file type.
    const struct
    {
        const char* name;
        const char* program;
        const char* file;
        std::string source;
        std::vector<std::string> before; // arguments before the input
    } cases[] = {
        {"pal", VOST_PAL_TOOL, "in.palette",
         ReadFile(std::string(VOST_SOURCE_DIR) + "/data/engine/nes_palette_w_trans.pal.palette"), {}},
        {"pix", VOST_PIX_TOOL, "in.bmp", "size 1 1\nlegend r #FF0000\nfill r\n", {}},
        {"loc", VOST_LOC_TOOL, "in.txt", "[S]\nA: one\n", {}},
        {"sfx", VOST_SFX_TOOL, "in.wav", "voice sine freq 440 length 0.01\n", {}},
        {"tune", VOST_TUNE_TOOL, "in.vm2", "pulse1 c d e\n", {}},
        {"tune --wav", VOST_TUNE_TOOL, "in.wav", "pulse1 c d e\n", {"--wav"}},
        {"mesh", VOST_MESH_TOOL, "in.m3d", "elements position\nv 0 0 0\nv 1 0 0\nv 0 1 0\ntri 0 1 2\n", {}},
        {"vdd", VOST_VDD_TOOL, "in.xml", "<A k=\"v\"/>\n", {"to-vdd"}},
        {"map", VOST_MAP_TOOL, "in.map", "room 0 0\nend\n", {}},
    };
    // The folder must exist for the path "sub/../" to lead anywhere.
    fs::create_directories(Path("sub"));
    for (const auto& c : cases)
    {
        // The input is good: the same command with another output works.
        WriteFile(Path(c.file), c.source);
        std::vector<std::string> good = c.before;
        good.push_back(Path(c.file));
        // Keeps the extension of the input, so this run differs from the refused ones only in
        // where it writes.
        good.push_back(Path("elsewhere" + fs::path(c.file).extension().string()));
        const Outcome fine = Run(c.program, good);
        EXPECT_EQ(fine.status, 0) << c.name << "\n" << fine.err;

        // The links still point at the previous case's file. Removing one that does not exist is
        // no error, which covers the first round.
        fs::remove(Path("hard"));
        fs::remove(Path("soft"));
        fs::create_hard_link(Path(c.file), Path("hard"));
        fs::create_symlink(Path(c.file), Path("soft"));
        // Four names for one file. Comparing text catches only the first, resolving the path also
        // catches the second and the symbolic link, and the hard link shows only by file identity.
        for (const std::string& output :
             {Path(c.file), Path("sub") + "/../" + c.file, Path("hard"), Path("soft")})
        {
            // Puts the input back, so damage done through one name does not fail the checks for
            // the next.
            WriteFile(Path(c.file), c.source);
            std::vector<std::string> args = c.before;
            args.push_back(Path(c.file));
            args.push_back(output);
            const Outcome outcome = Run(c.program, args);
            EXPECT_NE(outcome.status, 0) << c.name << " -> " << output;
            EXPECT_NE(outcome.err.find("is the input"), std::string::npos) << c.name << " -> " << output << "\n"
                                                                           << outcome.err;
            EXPECT_EQ(ReadFile(Path(c.file)), c.source) << c.name << " -> " << output;
            // A tool that writes a new file and renames it over the output would replace the link
            // and leave the input intact, which the comparison above would miss.
            EXPECT_TRUE(fs::is_symlink(Path("soft"))) << c.name << " -> " << output;
        }
        // Equal to the end iterator means the folder is empty, so no temporary file was left
        // beside the output.
        EXPECT_EQ(fs::directory_iterator(Path("sub")), fs::directory_iterator()) << c.name;
    }
}

// On Linux a folder can be opened for reading and only the read fails, so without a check of its
// own it could pass for an empty source. That would give status 1, where a wrong argument should
// give 2.
TEST_F(ToolCommandLineTest, FolderAsSourceIsAUsageErrorNamingIt)
{
    fs::create_directories(Path("folder.src"));
    const struct
    {
        const char* name;
        const char* program;
        std::vector<std::string> before;
    } cases[] = {
        {"sfx", VOST_SFX_TOOL, {}},
        {"tune", VOST_TUNE_TOOL, {}},
        {"tune --wav", VOST_TUNE_TOOL, {"--wav"}},
        {"map", VOST_MAP_TOOL, {}},
        {"swatch", VOST_SWATCH_TOOL, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> args = c.before;
        args.push_back(Path("folder.src"));
        args.push_back(Path("out.bin"));
        const Outcome outcome = Run(c.program, args);
        EXPECT_EQ(outcome.status, 2) << c.name << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(Path("folder.src") + ": is a folder"), std::string::npos) << c.name << "\n"
                                                                                           << outcome.err;
        EXPECT_FALSE(fs::exists(Path("out.bin"))) << c.name;
    }
}

// An empty or cut source is an error naming the file and line, and no output
// is left behind.
TEST_F(ToolCommandLineTest, EmptyOrCutSourcesFailWithFileAndLine)
{
    // The line is that of the last line present: two bare newlines give 2, and the map cut after
    // its layer gives 4, blank line included.
    const struct
    {
        const char* name;
        const char* program;
        const char* file;
        const char* source;
        const char* line;
    } cases[] = {
        {"loc", VOST_LOC_TOOL, "t.txt", "", ":1: "},
        {"loc", VOST_LOC_TOOL, "t.txt", "\n\n", ":2: "},
        {"sfx", VOST_SFX_TOOL, "t.sfx", "", ":1: "},
        {"sfx", VOST_SFX_TOOL, "t.sfx", "rate 22050\nlength 1\n", ":2: "},
        {"tune", VOST_TUNE_TOOL, "t.tune", "", ":1: "},
        {"tune", VOST_TUNE_TOOL, "t.tune", "tempo 140\nenvelope 1 15 14 13\n", ":2: "},
        {"map", VOST_MAP_TOOL, "t.txt", "", ":1: "},
        {"map", VOST_MAP_TOOL, "t.txt", "map 4.4\n\nroom 0 0\n  layer 1\n", ":4: "},
        {"swatch", VOST_SWATCH_TOOL, "t.swatch", "", ":1: "},
        {"swatch", VOST_SWATCH_TOOL, "t.swatch", "# tiles\nanimation Water 0.5\n", ":2: "},
    };
    for (const auto& c : cases)
    {
        WriteFile(Path(c.file), c.source);
        // Clears the shared output name, so a file left by one case is not counted against the
        // next.
        fs::remove(Path("out.bin"));
        const Outcome outcome = Run(c.program, {Path(c.file), Path("out.bin")});
        EXPECT_EQ(outcome.status, 1) << c.name << " " << c.source;
        EXPECT_NE(outcome.err.find(Path(c.file) + c.line), std::string::npos) << c.name << "\n" << outcome.err;
        EXPECT_FALSE(fs::exists(Path("out.bin"))) << c.name << " " << c.source;
    }
}

TEST_F(ToolCommandLineTest, EffectToolMakesAMissingOutputFolder)
{
    WriteFile(Path("plain.fx"), "technique T\n{\n    pass P\n    {\n"
                                "        vertex \"\"\"\nvoid main() { gl_Position = vec4(0.0); }\n\"\"\"\n"
                                "        fragment \"\"\"\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n\"\"\"\n"
                                "    }\n}\n");
    // Three folder levels are missing and the last has a space in its name. The output file takes
    // its name from the source, plain.fx giving plain.fxo.
    const Outcome outcome = Run(VOST_FX_TOOL, {"--no-gl", Path("plain.fx"), Path("made/on/the way")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::is_regular_file(Path("made/on/the way/plain.fxo"))) << outcome.err;
    // A refused source makes no folder.
    WriteFile(Path("bad.fx"), "technique T\n{\n");
    // The technique is never closed, so the source fails with status 1, and the output folder may
    // be made only after the source has been accepted.
    EXPECT_EQ(Run(VOST_FX_TOOL, {"--no-gl", Path("bad.fx"), Path("never made")}).status, 1);
    EXPECT_FALSE(fs::exists(Path("never made")));
}

} // namespace
