/*
 * Runs the built document tool as a separate process and judges it by its exit status, its
 * messages and the files it leaves. The fixture gives each test a folder of its own, where inputs
 * are written, the tool is run and results are read back. Conversions between XML and the binary
 * form are compared byte by byte and also through the engine's own reader. The remaining tests
 * cover refusals with their places, the check of sheet and tune names, and the content build that
 * depends on that check. Exit status 0 means done, 1 a refused input and 2 wrong usage.
 */
#include "foundation/EZNode.h"

#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// A document in the tool's canonical form: what the tool writes for it is
// these very bytes.
const char kCanonical[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Entity Class=\"Door\" GUID=\"12ab\" Health=\"-5\" Quote=\"say &quot;hi&quot; &amp; go\" blank=\"\">\n"
    "  <_v k=\"Script\">first line\n"
    "second line</_v>\n"
    "  <_v k=\"odd key\"/>\n"
    "  <_v k=\"padded\">&#32;&#32;both ends &lt;kept&gt;&#32;&#10;</_v>\n"
    "  <_v k=\"with space\">caf\xC3\xA9</_v>\n"
    "  <Item Name=\"Key\" Tab=\"a&#9;b\"/>\n"
    "  <_n n=\"3d model\">\n"
    "    <_v k=\"Mesh\">door.m3d</_v>\n"
    "    <Empty/>\n"
    "  </_n>\n"
    "  <Item Name=\"Coin\">\n"
    "    <Deep>\n"
    "      <Deeper Level=\"3\"/>\n"
    "    </Deep>\n"
    "  </Item>\n"
    "</Entity>\n";

// The helpers Write, ReadBack and Exists take a name inside the test's folder, whereas Run takes
// full paths, so its callers wrap names in Path(). The test framework makes a new fixture object
// for each test, so no files carry over between tests.
class VddToolTest : public ::testing::Test
{
protected:
    // Standard error goes to stderr.txt, which the shell empties at each run, so a test reads the
    // messages of the latest run and no earlier ones. Paths are quoted because the folder's path
    // may hold spaces.
    int Run(const std::string& command, const std::string& in, const std::string& out)
    {
        std::string line = std::string("\"") + VOST_VDD_TOOL + "\" " + command + " \"" + in + "\" \"" + out +
                           "\" 2>\"" + mFolder.Path("stderr.txt") + "\"";
        int status = std::system(line.c_str());
        // A tool that was killed by a signal gives -1, which matches none of the expected
        // statuses, so a crash cannot pass for a refusal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Path(const std::string& name) { return mFolder.Path(name); }

    void Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps line ends and zero bytes as given, which the byte comparisons and the
        // damaged inputs need.
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    // A file that cannot be opened reads as an empty string, so tests that care whether a file is
    // there ask Exists() instead.
    std::string ReadBack(const std::string& name)
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    bool Exists(const std::string& name) { return std::filesystem::exists(Path(name)); }

    platformtest::TempFolder mFolder;
};

TEST_F(VddToolTest, XmlToVddToXmlIsByteIdentical)
{
    Write("doc.xml", kCanonical);
    ASSERT_EQ(Run("to-vdd", Path("doc.xml"), Path("doc.vdd")), 0) << ReadBack("stderr.txt");
    ASSERT_EQ(Run("to-xml", Path("doc.vdd"), Path("back.xml")), 0) << ReadBack("stderr.txt");
    // Holds just because kCanonical already has the tool's own layout, order and escapes. Another
    // spelling of the same document would come back changed.
    EXPECT_EQ(ReadBack("back.xml"), kCanonical);

    // Same input, same bytes.
    ASSERT_EQ(Run("to-vdd", Path("doc.xml"), Path("again.vdd")), 0);
    EXPECT_EQ(ReadBack("again.vdd"), ReadBack("doc.vdd"));
}

TEST_F(VddToolTest, WrittenDocumentReadsInTheEngine)
{
    Write("doc.xml", kCanonical);
    ASSERT_EQ(Run("to-vdd", Path("doc.xml"), Path("doc.vdd")), 0);
    std::string bytes = ReadBack("doc.vdd");
    EZNode root;
    ASSERT_TRUE(EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), root));
    // The length is passed along with the text, so the comparison covers the whole value and does
    // not stop at a zero byte.
    auto value = [](const EZNode& node, const char* key)
    {
        const VString& v = node.GetValue(HashedString::FromText(key));
        return std::string(v.GetText(), v.GetLength());
    };
    EXPECT_EQ(root.GetName(), HashedString::FromText("Entity"));
    EXPECT_EQ(value(root, "Script"), "first line\nsecond line");
    // Blanks at the ends of a value are written as character references in the XML, and here they
    // must have become two real spaces in front and a space and a line feed behind.
    EXPECT_EQ(value(root, "padded"), "  both ends <kept> \n");
    EXPECT_EQ(value(root, "Quote"), "say \"hi\" & go");
    // An empty value and an absent key could look alike through the value alone, so the presence
    // of the key is asked for directly.
    EXPECT_TRUE(root.HasValue(HashedString::FromText("blank")));
    EXPECT_TRUE(root.HasValue(HashedString::FromText("odd key")));
    // Elements named _v are values of their parent and do not count as children. That leaves the
    // two Item elements and the _n element.
    ASSERT_EQ(root.GetChildCount(), 3u);
    // An XML element name can neither start with a digit nor hold a space, so such a node is
    // written as _n with its name in the n attribute.
    EXPECT_EQ(root.GetChild(1).GetName(), HashedString::FromText("3d model"));
    EXPECT_EQ(value(root.GetChild(0), "Tab"), "a\tb");
    EXPECT_EQ(root.GetChild(2).GetChild(0).GetChild(0).GetName(), HashedString::FromText("Deeper"));

    // And back from the engine's own bytes to an equal tree.
    ASSERT_EQ(Run("to-xml", Path("doc.vdd"), Path("back.xml")), 0);
    ASSERT_EQ(Run("to-vdd", Path("back.xml"), Path("back.vdd")), 0);
    std::string again = ReadBack("back.vdd");
    EZNode second;
    ASSERT_TRUE(EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(again.data()), again.size(), second));
    // Compares the trees, so nodes, names and values must survive the trip through XML, whatever
    // the bytes look like.
    EXPECT_EQ(second, root);
}

TEST_F(VddToolTest, RefusesBadInputAndWritesNothing)
{
    struct Case
    {
        const char* what;
        const char* command;
        // A std::string and not a C string, because a binary document can contain zero bytes that
        // would cut it short.
        std::string input;
    };
    std::string cut;
    {
        EZNode root;
        root.SetName(HashedString::FromText("Root"));
        root.SetText(HashedString::FromText("k"), "value");
        ASSERT_TRUE(EZNode::WriteDocument(cut, root));
        // Starts from a valid document and drops its last two bytes, so the only thing wrong with
        // it is the missing end.
        cut.resize(cut.size() - 2);
    }
    // Keys are compared ignoring case, so k and K on one element are a repeat. The reference
    // &nbsp; belongs to HTML and is not one of the names XML defines. A _v element needs a parent
    // to give its value to, so it cannot be the root.
    const Case cases[] = {
        {"damaged vdd", "to-xml", cut},
        {"empty vdd", "to-xml", ""},
        {"no element", "to-vdd", "<?xml version=\"1.0\"?>\n"},
        {"two roots", "to-vdd", "<A/><B/>"},
        {"repeated key", "to-vdd", "<A k=\"1\" K=\"2\"/>"},
        {"unknown reference", "to-vdd", "<A k=\"&nbsp;\"/>"},
        {"loose text", "to-vdd", "<A>text</A>"},
        {"value too long", "to-vdd", "<A k=\"" + std::string(1024, 'x') + "\"/>"},
        {"value element as root", "to-vdd", "<_v k=\"a\">b</_v>"},
    };
    for (const Case& c : cases)
    {
        Write("in", c.input);
        EXPECT_EQ(Run(c.command, Path("in"), Path("out")), 1) << c.what;
        // The output name is shared by the cases and must stay absent through the whole loop, so a
        // partial file left by one case would also show in the next.
        EXPECT_FALSE(Exists("out")) << c.what;
        EXPECT_FALSE(ReadBack("stderr.txt").empty()) << c.what;
    }
    // A command the tool does not know is wrong usage and gives 2, while a missing input file
    // counts as a failed conversion and gives 1.
    EXPECT_EQ(Run("sideways", Path("in"), Path("out")), 2);
    EXPECT_EQ(Run("to-vdd", Path("missing"), Path("out")), 1);
}

TEST_F(VddToolTest, MalformedXmlIsRefusedWithItsPlace)
{
    struct Case
    {
        const char* input;
        const char* where; // expected in the message
    };
    // Lines and columns count from 1 and point at the start of what is wrong. In <A><B></A> the
    // two opening tags fill columns 1 to 6, so the closing tag is at column 7. An unclosed value
    // is reported at its opening quote, not at the end of the text. The tool is stricter than XML,
    // which allows '>' in attribute values and in comments.
    const Case cases[] = {
        {"<A><B></A>", "line 1, column 7: </A> does not match <B>"},
        {"<A>\n  <B>\n</A>", "line 3, column 1: </A> does not match <B> opened at line 2, column 3"},
        {"<A>\n<B/>\n", "<A> opened at line 1, column 1 is not closed"},
        {"<A/>\n<B/>", "line 2, column 1: an element after the document element"},
        {"<A></A>\n</A>", "line 2, column 1: </A> closes nothing"},
        {"<A/>trailing", "line 1, column 5: text after the document element"},
        {"<A x=1/>", "line 1, column 6: the value of attribute x is not quoted"},
        {"<A x=\"1\" x=\"2\"/>", "line 1, column 10: attribute x appears twice"},
        {"<A x=\"1", "line 1, column 6: unclosed attribute value"},
        {"<A x=\"a>b\"/>", "'>' inside an attribute value"},
        {"<A><!-- a > b --></A>", "line 1, column 11: '>' inside a comment"},
        {"<A><!-- open</A>", "unclosed comment"},
        {"<A", "unclosed tag <A"},
        {"<A>< B/></A>", "line 1, column 5: an element name must follow '<'"},
        {"<A/><?xml version=\"1.0\"?>", "a declaration may only open the document"},
    };
    for (const Case& c : cases)
    {
        Write("in.xml", c.input);
        EXPECT_EQ(Run("to-vdd", Path("in.xml"), Path("out.vdd")), 1) << c.input;
        EXPECT_FALSE(Exists("out.vdd")) << c.input;
        EXPECT_NE(ReadBack("stderr.txt").find(c.where), std::string::npos) << c.input << "\n"
                                                                           << ReadBack("stderr.txt");
    }
    // Comments, a declaration and blank space around the element are fine.
    Write("in.xml",
          "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<A k='v'>\n  <B/>\n</A>\n<!-- end -->\n");
    // The accepted document also has its attribute in single quotes, which count as quoting just
    // like double ones.
    EXPECT_EQ(Run("to-vdd", Path("in.xml"), Path("out.vdd")), 0) << ReadBack("stderr.txt");
}

TEST_F(VddToolTest, OutputNeverReplacesTheInput)
{
    Write("doc.xml", kCanonical);
    EXPECT_EQ(Run("to-vdd", Path("doc.xml"), Path("doc.xml")), 1);
    // The same file under another spelling, with "." in the middle, so comparing the two path
    // strings would not be enough.
    EXPECT_EQ(Run("to-vdd", Path("doc.xml"), mFolder.Path(".") + "/doc.xml"), 1);
    // A hard link is a second name for the same file. No tidying of paths reveals that; the files
    // themselves have to be compared.
    std::filesystem::create_hard_link(Path("doc.xml"), Path("link.xml"));
    EXPECT_EQ(Run("to-vdd", Path("doc.xml"), Path("link.xml")), 1);
    // The refusal has to come before the output is opened for writing, or the document would
    // already be emptied.
    EXPECT_EQ(ReadBack("doc.xml"), kCanonical);
    EXPECT_NE(ReadBack("stderr.txt").find("is the input"), std::string::npos);
    ASSERT_EQ(Run("to-vdd", Path("doc.xml"), Path("doc.vdd")), 0);
    const std::string vdd = ReadBack("doc.vdd");
    // The rule holds in the other direction too, here with the binary document as both input and
    // output.
    EXPECT_EQ(Run("to-xml", Path("doc.vdd"), Path("doc.vdd")), 1);
    EXPECT_EQ(ReadBack("doc.vdd"), vdd);
}

TEST_F(VddToolTest, HelpPrintsTheUsageToStandardOutput)
{
    for (const char* ask : {"--help", "-h"})
    {
        // Run() is not used because it wants an input and an output and keeps just standard error.
        // Here the two streams go to separate files, to show that asked-for help is not reported
        // as an error.
        const std::string line = std::string("\"") + VOST_VDD_TOOL + "\" " + ask + " >\"" +
                                 Path("stdout.txt") + "\" 2>\"" + Path("stderr.txt") + "\"";
        const int status = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << ask;
        EXPECT_EQ(WEXITSTATUS(status), 0) << ask;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the text begins with the usage line.
        EXPECT_EQ(ReadBack("stdout.txt").rfind("usage: vdd to-vdd", 0), 0u) << ask;
        EXPECT_EQ(ReadBack("stderr.txt"), "") << ask;
    }
}

// check-refs: the sheets and tunes a definition names must be in the folders.
TEST_F(VddToolTest, CheckRefsRefusesADefinitionNamingAMissingSheetOrTune)
{
    std::filesystem::create_directories(Path("pack"));
    // The files hold a single letter and are no real pictures or tunes: the check goes by file
    // names and does not read the contents.
    Write("pack/HM_spr_foe.bmp", "x");
    Write("pack/HM_Hit.vm2", "x");
    Write("pack/HM_boss.vm2", "x");
    const struct
    {
        const char* body;
        const char* error; // empty: accepted
    } cases[] = {
        {"  <Sprite Name=\"Foe\" Sheet=\"HM_spr_foe.bmp\" Subpalette=\"Moss\"/>\n", ""},
        // Names match ignoring case, as the engine finds files.
        {"  <Sprite Name=\"Foe\" Sheet=\"hm_SPR_foe.BMP\"/>\n", ""},
        {"  <Sprite Name=\"Foe\" Sheet=\"HM_spr_gone.bmp\"/>\n",
         ":3: sprite sheet \"HM_spr_gone.bmp\" is not in the package"},
        {"  <BGMusic Name=\"HM_lost\"/>\n", ":3: tune \"HM_lost\" is not in the package"},
        {"  <Intro>\n    <Scene Image=\"HM_spr_foe.bmp\"/>\n    <Scene Image=\"HM_end.bmp\" "
         "Text=\"A.B.C\"/>\n  </Intro>\n",
         ":5: picture \"HM_end.bmp\" is not in the package"},
        {"  <BGMusic/>\n  <Script><Function Name=\"F\"><Action Text=\"playsound "
         "HM_hit\"/></Function></Script>\n",
         ""},
        {"  <Health>\n    <Event Name=\"OnDied\">\n      <Action Text=\"playsound  HM_roar unique\"/>\n"
         "    </Event>\n  </Health>\n",
         ":5: tune \"HM_roar\" is not in the package"},
        {"  <Script><Function Name=\"F\"><Action Text=\"setbgmusicoverride HM_boss\"/>"
         "<Action Text=\"setbgmusicoverride\"/></Function></Script>\n",
         ""},
        {"  <!-- <Sprite Sheet=\"commented.bmp\" -->\n  <Script><Function Name=\"F\">\n"
         "    <Action Text=\"setbgmusicoverride HM_none\"/></Function></Script>\n",
         ":5: tune \"HM_none\" is not in the package"},
    };
    for (const auto& c : cases)
    {
        Write("def.xml", std::string("<?xml version=\"1.0\"?>\n<Entity>\n") + c.body + "</Entity>\n");
        const std::string line = std::string("\"") + VOST_VDD_TOOL + "\" check-refs \"" + Path("def.xml") +
                                 "\" \"" + Path("pack") + "\" 2>\"" + Path("stderr.txt") + "\"";
        const int status = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.body;
        const std::string err = ReadBack("stderr.txt");
        if (*c.error == '\0')
        {
            EXPECT_EQ(WEXITSTATUS(status), 0) << c.body << err;
            // An accepted definition must also pass in silence, so a stray warning fails the case.
            EXPECT_EQ(err, "") << c.body;
        }
        else
        {
            EXPECT_EQ(WEXITSTATUS(status), 1) << c.body;
            // The path and the line number must follow each other directly, in the form path:line:
            // that editors and build logs recognise.
            EXPECT_NE(err.find(Path("def.xml") + c.error), std::string::npos) << c.body << err;
        }
    }
}

// The content step runs the check on the game package's definitions: a
// campaign definition naming a sheet nobody drew stops the build.
TEST_F(VddToolTest, TheContentStepRefusesADefinitionNamingAMissingSprite)
{
    // The build gets three source folders; the engine and holfore ones stay empty, so the package
    // depends on the campaign files alone.
    for (const char* folder : {"data/engine", "data/holfore", "data/campaign"})
    {
        std::filesystem::create_directories(Path(folder));
    }
    // The smallest useful picture source. The build turns it into the sheet HM_spr_foe.bmp that
    // the definition names.
    Write("data/campaign/HM_spr_foe.bmp.pix", "size 8 8\nlegend . #000000\nfill .\n");
    Write("data/campaign/HM_Foe.vdd.xml",
          "<Entity>\n  <Sprite Name=\"HM_Foe\" Sheet=\"HM_spr_foe.bmp\"/>\n</Entity>\n");
    // Runs the real content script in CMake's script mode. The -D settings must come before -P, or
    // the script would not see them. Both output streams go to out.txt, which each build
    // overwrites.
    auto build = [&]
    {
        const std::string line =
            std::string("\"") + VOST_CMAKE + "\" -DSRC=\"" + Path("data") + "\" -DGAME=\"" + Path("game") +
            "\" -DSTAGE=\"" + Path("stage") + "\" -DPAL=" + VOST_PAL_TOOL + " -DPIX=" + VOST_PIX_TOOL +
            " -DLOC=" + VOST_LOC_TOOL + " -DVDD=" + VOST_VDD_TOOL + " -DVPK=" + VOST_VPK_TOOL +
            " -DSFX=" + VOST_SFX_TOOL + " -DTUNE=" + VOST_TUNE_TOOL + " -DFONT=" + VOST_FONT_TOOL +
            " -DFX=" + VOST_FX_TOOL + " -DMESH=" + VOST_MESH_TOOL + " -DMAP=" + VOST_MAP_TOOL +
            " -DSWATCH=" + VOST_SWATCH_TOOL + " -P \"" + VOST_SOURCE_DIR + "/cmake/BuildContent.cmake\" >\"" +
            Path("out.txt") + "\" 2>&1";
        const int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The correct definition has to build first. Otherwise the failure further down could come
    // from the setup and not from the wrong sheet name.
    ASSERT_EQ(build(), 0) << ReadBack("out.txt");
    EXPECT_TRUE(Exists("game/HolFore.vpk"));

    Write("data/campaign/HM_Foe.vdd.xml",
          "<Entity>\n  <Spatial/>\n  <Sprite Name=\"HM_Foe\" Sheet=\"HM_spr_fo.bmp\"/>\n</Entity>\n");
    // Any non-zero status will do, as it is CMake's own and not the one the document tool
    // returned.
    EXPECT_NE(build(), 0);
    // CMake folds the message's lines; the place and the reason are both there.
    const std::string out = ReadBack("out.txt");
    EXPECT_NE(out.find("data/campaign/HM_Foe.vdd.xml:3:"), std::string::npos) << out;
    EXPECT_NE(out.find("sprite sheet \"HM_spr_fo.bmp\" is not in the package"), std::string::npos) << out;
}

} // namespace
