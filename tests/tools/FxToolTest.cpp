// The effect tool: includes, outputs with their defines, refusals with the
// source's own file and line.
#include "fx/FxTool.h"

#include "engine/platform/TempFolder.h"
#include "platform/EffectParser.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

namespace
{

// One temporary folder per test serves as both source and output folder, with included files in
// its include subfolder.
class FxToolTest : public ::testing::Test
{
protected:
    // The include folder is made on every call, so files can be written in any order. A failed
    // ASSERT leaves only this helper; the test itself goes on.
    void Write(const std::string& name, const std::string& text)
    {
        platform::MakeFolders(folder.Path("include"));
        ASSERT_TRUE(platform::WriteWholeFile(folder.Path(name), text.data(), text.size()));
    }

    std::string Read(const std::string& name)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(platform::ReadWholeFile(folder.Path(name), bytes)) << name;
        return std::string(bytes.begin(), bytes.end());
    }

    // Returns the tool's exit code: 0 for a build, 1 for a refused source, with the reason in err.
    int Run(const std::string& source, std::string& err)
    {
        return fxtool::RunFx({"--no-gl", folder.Path(source), folder.Path()}, err);
    }

    platformtest::TempFolder folder;
};

// Fourteen lines, a count the line mapping test relies on. The defines of an output replace the
// #defines line, and LEVEL has no value unless an output gives one or the test replaces it.
const char* const kPass = R"(technique T
{
    pass P
    {
        vertex """
#include "pos.glsl"
"""
        fragment """
#defines
out vec4 o;
void main() { o = vec4(LEVEL); }
"""
    }
}
)";

TEST_F(FxToolTest, OutputsCarryTheirDefinesAndTheIncludesInline)
{
    Write("include/pos.glsl", "in vec3 inPosition;\nvoid main() { gl_Position = vec4(inPosition, 1.0); }\n");
    // EXTRA has no value and must come out as 1. It belongs to the second output alone, so finding
    // it in a.fxo would mean defines leak from one output to the next.
    Write("levels.fx", std::string("#output \"a.fxo\" LEVEL=1\n#output \"b.fxo\" LEVEL=2 EXTRA\n") + kPass);
    std::string err;
    ASSERT_EQ(Run("levels.fx", err), 0) << err;
    const std::string a = Read("a.fxo");
    const std::string b = Read("b.fxo");
    EXPECT_NE(a.find("#define LEVEL 1\n"), std::string::npos) << a;
    EXPECT_EQ(a.find("EXTRA"), std::string::npos);
    EXPECT_NE(b.find("#define LEVEL 2\n#define EXTRA 1\n"), std::string::npos) << b;
    // No directive of the tool is left for the engine's reader.
    EXPECT_EQ(a.find("#include"), std::string::npos);
    EXPECT_EQ(a.find("#output"), std::string::npos);
    EXPECT_NE(a.find("gl_Position = vec4(inPosition, 1.0);"), std::string::npos);
    // Once a source lists outputs, none is built under the source's own name.
    EXPECT_FALSE(platform::FileExists(folder.Path("levels.fxo")));

    platform::EffectSource parsed;
    std::string error;
    // Parsing b with the engine's reader shows that the defines end up inside the fragment code,
    // not merely somewhere in the text.
    ASSERT_TRUE(platform::ParseEffectText(b.data(), b.size(), parsed, error)) << error;
    ASSERT_EQ(parsed.techniques.size(), 1u);
    EXPECT_NE(parsed.techniques[0].passes[0].fragmentCode.find("#define LEVEL 2"), std::string::npos);
}

TEST_F(FxToolTest, SourceWithoutOutputsBuildsItsOwnName)
{
    Write("include/pos.glsl", "void main() { gl_Position = vec4(0.0); }\n");
    std::string text = kPass;
    // This source has no #output line to define LEVEL, so the 11 characters of vec4(LEVEL) give
    // way to a constant.
    Write("__Plain.fx", text.replace(text.find("vec4(LEVEL)"), 11, "vec4(1.0)"));
    std::string err;
    ASSERT_EQ(Run("__Plain.fx", err), 0) << err;
    EXPECT_NE(Read("__Plain.fxo").find("o = vec4(1.0);"), std::string::npos);
}

TEST_F(FxToolTest, RefusalsNameTheSourceFileAndLine)
{
    Write("include/pos.glsl", "void main() { gl_Position = vec4(0.0); }\n");
    Write("include/broken.fxh", "float4 ok;\nfloat4 bad = {1, nan, 0, 0};\n");
    Write("include/self.fxh", "#include \"self.fxh\"\n");
    struct Case
    {
        const char* source;
        const char* expected; // after the source folder
    };
    // A fault inside an included file is reported against that file and its own line, whereas a
    // file that cannot be found is reported at the #include line asking for it. A source without a
    // technique has no single line to blame.
    const Case cases[] = {
        {"float4 a;\n#include \"broken.fxh\"\ntechnique T {}\n", "include/broken.fxh:2: "},
        {"float4 a;\n#include \"nothere.fxh\"\n", "bad.fx:2: include file 'nothere.fxh' not found"},
        {"#include \"self.fxh\"\n", "include/self.fxh:1: 'self.fxh' includes itself"},
        {"#include \"../escape.fxh\"\n", "bad.fx:1: #include needs one quoted file name"},
        {"#output \"x.txt\"\n", "bad.fx:1: an output's name ends in \".fxo\""},
        {"#output \"x.fxo\" 9BAD=1\n", "bad.fx:1: bad define '9BAD=1'"},
        {"#output \"x.fxo\"\n#output \"x.fxo\"\n", "bad.fx:2: 'x.fxo' is built twice"},
        {"float4 a;\n", "no technique"},
    };
    for (const Case& c : cases)
    {
        Write("bad.fx", c.source);
        std::string err;
        EXPECT_EQ(Run("bad.fx", err), 1) << c.source;
        // The message starts with the temporary folder, which differs from run to run, so the
        // expected part is searched for anywhere in it.
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.source << " gave: " << err;
    }
}

TEST_F(FxToolTest, ReaderLinesMapBackThroughIncludesAndDefines)
{
    Write("include/pos.glsl", "void main() { gl_Position = vec4(0.0); }\n");
    // The fault sits after an include and a block of three defines, on line 17 of the source.
    std::string text = kPass;
    text.replace(text.find("vec4(LEVEL)"), 11, "vec4(A + B + C)");
    Write("late.fx", "#output \"late.fxo\" A=1 B=2 C=3\n#include \"params.fxh\"\n" + text + "float4 y = {1, nan};\n");
    Write("include/params.fxh", "float4 p;\nfloat4 q;\nfloat4 r;\n");
    std::string err;
    EXPECT_EQ(Run("late.fx", err), 1);
    EXPECT_NE(err.find(folder.Path("late.fx") + ":17: "), std::string::npos) << err;
}

} // namespace
