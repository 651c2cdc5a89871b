// Render targets and render-path documents: sizes, names, anchors, colours
// and what damaged documents leave behind.
#include "engine/platform/TempFolder.h"
#include "InternedNames.h"
#include "RenderPathFixture.h"

#include "foundation/VConfigVarMgr.h"
#include "foundation/VStreamMgr.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VScreenRelativeRenderTarget.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Feeds small node trees to the render-path loader on the null device and checks the passes,
// targets and groups it leaves in the renderer. Init has to come first in a test, since loading
// registers its results with the renderer and the texture manager. Passes are then found again by
// name, and the same name in a later document means the same pass, which the tests on extending,
// anchoring and loops build on. LoadTarget and ChildNames turn the renderer's lists into something
// easy to compare, while DevErrors empties the log as it counts.
class RenderPathTest : public RenderPathFixture
{
protected:
    // Loads a document holding a single rendertarget element and tells from the list's length
    // whether a target was made. A new target is expected at the end of the list, so the last
    // entry is returned, or null if the list did not grow.
    VRenderTarget* LoadTarget(Keys keys)
    {
        const uint32_t before = renderer->renderTargets.count;
        EZNode document;
        Add(document, "rendertarget", keys);
        LoadRenderPathFromNode(document);
        return renderer->renderTargets.count > before ? renderer->renderTargets[renderer->renderTargets.count - 1]
                                                      : nullptr;
    }

    // Gives the names in child order, which is also what the anchor tests compare.
    std::vector<std::string> ChildNames(const VRenderPass_Subpasses* pass)
    {
        std::vector<std::string> names;
        for (const VRenderPass_Subpasses* child : pass->children)
        {
            names.emplace_back(child->name.GetText());
        }
        return names;
    }
};

TEST_F(RenderPathTest, ScreenRelativeTargetsFollowAResizeAtTheNextReset)
{
    ASSERT_TRUE(Init(1280, 720));
    VRenderTarget* target = LoadTarget({{"Name", "Half"}, {"Format", "argb8"}, {"Width", "50%"}, {"Height", "50%"}});
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetWidth(), 640);
    EXPECT_EQ(target->GetHeight(), 360);
    ASSERT_NE(target->GetTexture(), nullptr);
    EXPECT_EQ(target->GetTexture()->GetWidth(), 640);

    // The target was loaded with percentages, so it needs no second load: the reset works out its
    // size again, 50% of 1920 by 1080 being 960 by 540.
    app.screenWidth = 1920;
    app.screenHeight = 1080;
    int32_t w = 1920, h = 1080;
    bool vsync = true;
    ASSERT_TRUE(renderer->reset(window.get(), w, h, vsync));
    EXPECT_EQ(target->GetWidth(), 960);
    EXPECT_EQ(target->GetHeight(), 540);
    ASSERT_NE(target->GetTexture(), nullptr);
    EXPECT_EQ(target->GetTexture()->GetWidth(), 960);
    EXPECT_EQ(target->GetTexture()->GetHeight(), 540);
    // The name still finds the target's new texture.
    VTexture* texture = VTextureMgr::GetInstance()->FindTexture(Id("Half"));
    ASSERT_NE(texture, nullptr);
    // A lookup by name must lead to the recreated device texture, not to the one from before the
    // reset.
    EXPECT_EQ(texture->GetOwnerRenderTarget(), target);
    EXPECT_EQ(texture->GetDeviceTexture(), target->GetTexture());
}

TEST_F(RenderPathTest, TargetElementSizesAndFormats)
{
    ASSERT_TRUE(Init(1280, 720));
    struct Case
    {
        const char* width;
        const char* height;
        const char* format;
        bool made;
        int32_t w;
        int32_t h;
        int32_t formatNumber;
    };
    // Percentages are taken from the 1280 by 720 screen, so 25% by 100% gives 320 by 720. Format
    // names match in either case. An unknown format still makes a target of the asked size, but
    // with format number 0 and no texture, whereas mixing a fixed width with a relative height
    // makes no target at all.
    const Case cases[] = {
        {"256", "100%", "ARGB8", false, 0, 0, 0},  // one relative size: nothing
        {"", "", "xrgb8", true, 1280, 720, 1},     // absent sizes: the whole screen
        {"256", "128", "ARGB16F", true, 256, 128, 3},
        {"25%", "100%", "ARGB32F", true, 320, 720, 4},
        {"64", "64", "R16F", true, 64, 64, 5},
        {"64", "64", "RGB565", true, 64, 64, 0}, // unknown format: no texture
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.width) + "x" + c.height + " " + c.format);
        Keys keys = {{"Format", c.format}, {"Width", c.width}, {"Height", c.height}};
        VRenderTarget* target = LoadTarget(keys);
        if (!c.made)
        {
            EXPECT_EQ(target, nullptr);
            // DevErrors drains the log, so this counts the message of this case alone.
            EXPECT_EQ(DevErrors(), 1);
            continue;
        }
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetWidth(), c.w);
        EXPECT_EQ(target->GetHeight(), c.h);
        EXPECT_EQ(target->GetFormat(), c.formatNumber);
        EXPECT_EQ(target->GetTexture() != nullptr, c.formatNumber != 0);
        EXPECT_FALSE(target->IsA(VRenderPass_Subpasses::StaticTypeId()));
    }
    // Targets are not passes: none reached the root.
    EXPECT_EQ(renderer->GetRootPass()->children.count, 0u);
}

TEST_F(RenderPathTest, MipsOnlyWhereTheDeviceMakesThemAndDepthOnlyWhenAsked)
{
    // Has to be set before Init, which brings up the device with these capabilities.
    NextSystem().Caps().autoGenMipmaps = false;
    ASSERT_TRUE(Init(640, 480));
    VRenderTarget* target = LoadTarget({{"Format", "ARGB8"}, {"Width", "32"}, {"Height", "32"}, {"Mips", "true"}});
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->HasMips());
    // The target remembers that mips were asked for, but its usage holds the render target flag
    // alone, as this device cannot generate them.
    EXPECT_EQ(target->GetUsage(), static_cast<uint32_t>(platform::kUsageRenderTarget));
    EXPECT_EQ(target->GetDepthSurface(), nullptr);
    VRenderTarget* deep =
        LoadTarget({{"Format", "ARGB8"}, {"Width", "32"}, {"Height", "32"}, {"DepthStencil", "1"}});
    ASSERT_NE(deep, nullptr);
    EXPECT_NE(deep->GetDepthSurface(), nullptr);
}

TEST_F(RenderPathTest, DeletingANamedTargetReleasesItsNameAndLeavesTheList)
{
    ASSERT_TRUE(Init());
    VRenderTarget* target = LoadTarget({{"Name", "Scratch"}, {"Format", "ARGB8"}, {"Width", "8"}, {"Height", "8"}});
    ASSERT_NE(target, nullptr);
    ASSERT_NE(VTextureMgr::GetInstance()->FindTexture(Id("Scratch")), nullptr);
    // Deleting the target directly must undo both registrations, the texture name and the entry in
    // the renderer's list. The pointer is dead from here on, so the checks go through the
    // managers.
    delete target;
    EXPECT_EQ(VTextureMgr::GetInstance()->FindTexture(Id("Scratch")), nullptr);
    EXPECT_EQ(renderer->renderTargets.count, 0u);
}

TEST_F(RenderPathTest, UnnamedPassesGetCountedNamesAndReachTheRootInOrder)
{
    ASSERT_TRUE(Init());
    Add(root, "pass");
    Add(root, "clear", {{"Color", "#000000"}});
    Add(root, "pass", {{"Name", "Named"}});
    // An empty name counts as no name, so this pass takes the next number.
    Add(root, "draw", {{"Name", ""}});
    LoadRenderPathFromNode(root);
    // The counter moves only for unnamed passes: "Named" uses up no number, so the draw after it
    // gets 2 and not 3. Counting starts at 0 because the fixture's SetUp resets it.
    EXPECT_EQ(ChildNames(renderer->GetRootPass()),
              (std::vector<std::string>{"__VOST_AUTO_PASS_00000000", "__VOST_AUTO_PASS_00000001", "Named",
                                        "__VOST_AUTO_PASS_00000002"}));
    EXPECT_NE(renderer->FindPass<VRenderPass_Clear>(Id("__VOST_AUTO_PASS_00000001")), nullptr);
    // The typed lookup also checks the kind: "Named" exists, but it is a plain pass and not a
    // clear, so the result is null.
    EXPECT_EQ(renderer->FindPass<VRenderPass_Clear>(Id("Named")), nullptr);
}

TEST_F(RenderPathTest, AnchorLocations)
{
    ASSERT_TRUE(Init());
    struct Case
    {
        const char* location; // null: absent
        std::vector<std::string> children;
    };
    // A number is the index the new child takes, so 2 puts New in front of C. An index outside the
    // list, such as 99 or -1, appends. An absent location means the start, and the words match in
    // either case.
    const Case cases[] = {
        {nullptr, {"New", "A", "B", "C"}}, {"start", {"New", "A", "B", "C"}}, {"END", {"A", "B", "C", "New"}},
        {"2", {"A", "B", "New", "C"}},     {"99", {"A", "B", "C", "New"}},    {"-1", {"A", "B", "C", "New"}},
    };
    int run = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.location != nullptr ? c.location : "(absent)");
        // Passes outlive the document that made them, so each run uses an anchor name of its own
        // and starts with an anchor that has no children.
        const std::string anchorName = "Anchor" + std::to_string(run++);
        EZNode first;
        EZNode& anchor = Add(first, "pass", {{"Name", anchorName.c_str()}});
        Add(anchor, "pass", {{"Name", "A"}});
        Add(anchor, "pass", {{"Name", "B"}});
        Add(anchor, "pass", {{"Name", "C"}});
        LoadRenderPathFromNode(first);
        EZNode second;
        EZNode& added = Add(second, "pass", {{"Name", "New"}, {"Anchor", anchorName.c_str()}});
        if (c.location != nullptr)
        {
            // Set only when the case has a text, so that the null case tests a missing key rather
            // than an empty one.
            added.SetText(Id("Location"), c.location);
        }
        LoadRenderPathFromNode(second);
        EXPECT_EQ(ChildNames(renderer->FindPass(Id(anchorName.c_str()))),
                  testnames::InternedList(c.children));
        // Anchored: not among the root's children.
        EXPECT_FALSE(renderer->GetRootPass()->children.Contains(renderer->FindPass(Id("New"))));
        // A, B, C and New are found again by name in the next run. Emptying this anchor detaches
        // them before they are attached to the next one.
        renderer->FindPass(Id(anchorName.c_str()))->children.RemoveAll();
    }
}

TEST_F(RenderPathTest, AnAnchorThatIsNoPassIsReportedAndAnchorsNothingTwice)
{
    ASSERT_TRUE(Init());
    Add(root, "pass", {{"Name", "Base"}});
    Add(root, "draw", {{"Name", "NotSubpasses"}});
    LoadRenderPathFromNode(root);
    // Throws away whatever the set-up logged, so the count below belongs to the stray pass alone.
    TakeLog();

    EZNode lost;
    Add(lost, "pass", {{"Name", "Stray"}, {"Anchor", "Nowhere"}});
    LoadRenderPathFromNode(lost);
    EXPECT_EQ(DevErrors(), 1);
    VRenderPass_Subpasses* stray = renderer->FindPass(Id("Stray"));
    ASSERT_NE(stray, nullptr);
    EXPECT_FALSE(stray->anchored);
    // Unanchored, it is drawn from the root instead of being lost.
    EXPECT_TRUE(renderer->GetRootPass()->children.Contains(stray));

    EZNode twice;
    Add(twice, "pass", {{"Name", "Once"}, {"Anchor", "Base"}, {"Location", "end"}});
    // Names the pass that the element before it already anchored. The second anchoring adds
    // nothing, so Base keeps a single entry.
    Add(twice, "pass", {{"Name", "Once"}, {"Anchor", "Base"}, {"Location", "start"}});
    LoadRenderPathFromNode(twice);
    EXPECT_EQ(ChildNames(renderer->FindPass(Id("Base"))), testnames::InternedList({"Once"}));
}

TEST_F(RenderPathTest, AGameDocumentExtendsAnEnginePassByName)
{
    ASSERT_TRUE(Init());
    EZNode engine;
    EZNode& engineDefault = Add(engine, "pass", {{"Name", "__VOST_Default_Pass"}});
    EZNode& draw = Add(engineDefault, "draw", {{"Name", "DefaultDraw"}});
    Add(draw, "group", {{"Name", "__VOST_Default_Group"}});
    LoadRenderPathFromNode(engine);

    EZNode game;
    // The same name as in the engine document, so the load finds the existing pass and appends
    // GameDraw behind DefaultDraw.
    EZNode& gameDefault = Add(game, "pass", {{"Name", "__VOST_Default_Pass"}});
    EZNode& extra = Add(gameDefault, "draw", {{"Name", "GameDraw"}});
    Add(extra, "group", {{"Name", "GameGroup"}, {"Visible", "false"}});
    // Refers to the group listed just above, and so adds no second entry to the draw pass. It has
    // no Visible key, which leaves the earlier false in place.
    Add(extra, "group", {{"Name", "GameGroup"}});
    LoadRenderPathFromNode(game);

    VRenderPass_Subpasses* pass = renderer->FindPass(Id("__VOST_Default_Pass"));
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(ChildNames(pass), testnames::InternedList({"DefaultDraw", "GameDraw"}));
    // The pass was already under the root, and loading it again must not attach it a second time,
    // or it would be drawn twice.
    EXPECT_EQ(renderer->GetRootPass()->children.count, 1u);
    auto* gameDraw = renderer->FindPass<VRenderPass_DrawGroups>(Id("GameDraw"));
    ASSERT_NE(gameDraw, nullptr);
    ASSERT_EQ(gameDraw->groups.count, 1u);
    // A later element with the same name keeps what it does not set.
    EXPECT_FALSE(gameDraw->groups[0]->visible);
}

TEST_F(RenderPathTest, ClearColoursAndDepths)
{
    ASSERT_TRUE(Init());
    // The part before the dot in a colour name picks the variable's group, so Video.Backdrop finds
    // this one. A name without a dot, such as Plain, is looked up under HashedString::None().
    VConfigVarMgr::GetInstance()->RegisterColor(Id("Video"), Id("Backdrop"), 1.0f, 0.5f, 0.0f, 1.0f);
    VConfigVarMgr::GetInstance()->RegisterColor(HashedString::None(), Id("Plain"), 0.0f, 0.0f, 1.0f, 0.5f);
    struct Case
    {
        const char* color;
        uint8_t r, g, b, a;
    };
    // Hex digits fill red, green, blue and alpha in turn. Missing colour channels are 0 and
    // missing alpha is 255, so "#12" gives 18, 0, 0, 255. Variables hold floats that are cut and
    // not rounded: 0.5 times 255 is 127.5 and becomes 127. An unknown variable gives all zeros,
    // alpha included.
    const Case cases[] = {
        {"#ff8000", 255, 128, 0, 255}, {"#FF800040", 255, 128, 0, 64}, {"#12", 18, 0, 0, 255},
        {"#", 0, 0, 0, 255},           {"Video.Backdrop", 255, 127, 0, 255}, {"Plain", 0, 0, 255, 127},
        {"Missing.Colour", 0, 0, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.color);
        const std::string name = "Clear" + std::to_string(n++);
        EZNode document;
        Add(document, "clear", {{"Name", name.c_str()}, {"Color", c.color}});
        LoadRenderPathFromNode(document);
        auto* clear = renderer->FindPass<VRenderPass_Clear>(Id(name.c_str()));
        ASSERT_NE(clear, nullptr);
        // Holds for the unknown name too: the Color key alone switches the colour clear on,
        // whether or not its value could be found.
        EXPECT_TRUE(clear->clearColor);
        EXPECT_FALSE(clear->clearDepth);
        EXPECT_EQ(clear->color.r, c.r);
        EXPECT_EQ(clear->color.g, c.g);
        EXPECT_EQ(clear->color.b, c.b);
        EXPECT_EQ(clear->color.a, c.a);
    }
    EZNode depth;
    // With no Color key only depth is cleared. A percentage is read as a fraction, so 50% becomes
    // 0.5.
    Add(depth, "clear", {{"Name", "DepthOnly"}, {"Depth", "50%"}});
    LoadRenderPathFromNode(depth);
    auto* clear = renderer->FindPass<VRenderPass_Clear>(Id("DepthOnly"));
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->clearColor);
    EXPECT_TRUE(clear->clearDepth);
    EXPECT_FLOAT_EQ(clear->depth, 0.5f);
}

TEST_F(RenderPathTest, ViewportKeysAndTargetNames)
{
    ASSERT_TRUE(Init());
    Add(root, "rendertarget", {{"Name", "Scene"}, {"Format", "ARGB8"}, {"Width", "32"}, {"Height", "16"}});
    EZNode& set = Add(root, "settarget", {{"Name", "ToScene"}, {"Target", "Scene"}});
    // Percentages and plain fractions can be mixed within one element: "25%" and "0.25" both end
    // up as 0.25. The pass stores these fractions and not pixels, whatever the size of the target.
    Add(set, "setviewport", {{"Name", "Quarter"}, {"X", "25%"}, {"Y", "0.25"}, {"W", "50%"}, {"H", "0.5"},
                             {"N", "0.1"}, {"F", "90%"}});
    // An unknown texture name does not drop the pass; it is built with a null target.
    Add(root, "settarget", {{"Name", "ToNothing"}, {"Target", "NoSuchTexture"}});
    LoadRenderPathFromNode(root);
    auto* toScene = renderer->FindPass<VRenderPass_SetTarget>(Id("ToScene"));
    ASSERT_NE(toScene, nullptr);
    ASSERT_NE(toScene->target, nullptr);
    EXPECT_EQ(toScene->target->GetName(), Id("Scene"));
    auto* toNothing = renderer->FindPass<VRenderPass_SetTarget>(Id("ToNothing"));
    ASSERT_NE(toNothing, nullptr);
    EXPECT_EQ(toNothing->target, nullptr);
    auto* viewport = renderer->FindPass<VRenderPass_SetViewport>(Id("Quarter"));
    ASSERT_NE(viewport, nullptr);
    EXPECT_FLOAT_EQ(viewport->x, 0.25f);
    EXPECT_FLOAT_EQ(viewport->y, 0.25f);
    EXPECT_FLOAT_EQ(viewport->width, 0.5f);
    EXPECT_FLOAT_EQ(viewport->height, 0.5f);
    EXPECT_FLOAT_EQ(viewport->minZ, 0.1f);
    EXPECT_FLOAT_EQ(viewport->maxZ, 0.9f);
    EXPECT_EQ(ChildNames(toScene), testnames::InternedList({"Quarter"}));
}

TEST_F(RenderPathTest, HostileTreesGiveDevErrorsAndAPartialPathNeverALoop)
{
    ASSERT_TRUE(Init());
    // A pass inside itself, a pass inside its own child, a name used by two
    // kinds, a group outside a draw pass and unknown words around real ones.
    EZNode& self = Add(root, "pass", {{"Name", "Loop"}});
    Add(self, "pass", {{"Name", "Loop"}});
    EZNode& outer = Add(root, "pass", {{"Name", "Outer"}});
    EZNode& inner = Add(outer, "pass", {{"Name", "Inner"}});
    Add(inner, "pass", {{"Name", "Outer"}});
    Add(root, "clear", {{"Name", "Outer"}, {"Color", "#ffffff"}});
    Add(root, "group", {{"Name", "Loose"}});
    EZNode& unknown = Add(root, "renderable");
    // The unknown word makes nothing itself, but its children are still read and go to the root.
    Add(unknown, "pass", {{"Name", "Rescued"}});
    Add(root, "pass", {{"Name", "Anchored"}, {"Anchor", "Inner"}, {"Location", "end"}});
    // Inner already holds Anchored by now, so hanging Inner under Anchored would close a ring.
    EZNode& cycle = Add(root, "pass", {{"Name", "Inner"}, {"Anchor", "Anchored"}});
    (void)cycle;
    LoadRenderPathFromNode(root);
    // Four requests here cannot be met: Loop inside Loop, Inner inside Outer, a clear using the
    // name of a pass, and Inner under its own child Anchored. Further messages are allowed, hence
    // a lower bound.
    EXPECT_GE(DevErrors(), 4);

    VRenderPass_Subpasses* loop = renderer->FindPass(Id("Loop"));
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->children.count, 0u);
    // Children attach first: Inner took Outer, so Outer may not take Inner.
    EXPECT_EQ(ChildNames(renderer->FindPass(Id("Inner"))), testnames::InternedList({"Outer", "Anchored"}));
    EXPECT_EQ(renderer->FindPass(Id("Outer"))->children.count, 0u);
    // The name stays with the plain pass that had it first, so no clear is found under it.
    EXPECT_EQ(renderer->FindPass<VRenderPass_Clear>(Id("Outer")), nullptr);
    // A group outside a draw pass belongs to no pass, yet the render group itself is still
    // created.
    EXPECT_NE(renderer->FindRenderGroup(Id("Loose")), nullptr);
    EXPECT_TRUE(renderer->GetRootPass()->children.Contains(renderer->FindPass(Id("Rescued"))));
    // The walk over what was built ends.
    ASSERT_TRUE(renderer->BeginScene());
    // Drawing walks down through the children, so a ring left in the tree would keep this call
    // from returning.
    renderer->RenderFrame();
    renderer->EndScene();
}

TEST_F(RenderPathTest, DocumentsAreReadThroughTheStreamManager)
{
    ASSERT_TRUE(Init());
    const platformtest::TempFolder temp;
    const fs::path folder = temp.Path();
    EZNode& pass = Add(root, "pass", {{"Name", "FromFile"}});
    Add(pass, "clear", {{"Color", "#102030"}});
    std::string bytes;
    // The tree is turned into document bytes once, and both files below come from them, so they
    // differ only in length.
    ASSERT_TRUE(EZNode::WriteDocument(bytes, root));
    {
        std::FILE* file = std::fopen((folder / "Path.vdd").string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // Closing flushes the bytes, which has to happen before the loader opens the file.
        std::fclose(file);
    }
    // A damaged copy: cut in the middle.
    {
        std::FILE* file = std::fopen((folder / "Cut.vdd").string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size() / 2, file);
        std::fclose(file);
    }
    // The loader is given bare file names, which resolve only once this folder is a source.
    VStreamMgr::GetInstance()->AddFolderSource(folder.string().c_str());
    // The failing loads come before the good one, so an empty root shows that the cut document
    // left no half-built passes behind. The single child after the good load then comes from that
    // load alone.
    EXPECT_FALSE(LoadRenderPath("Cut.vdd"));
    EXPECT_EQ(renderer->GetRootPass()->children.count, 0u);
    EXPECT_FALSE(LoadRenderPath("Absent.vdd"));
    EXPECT_TRUE(LoadRenderPath("Path.vdd"));
    ASSERT_EQ(renderer->GetRootPass()->children.count, 1u);
    EXPECT_EQ(ChildNames(renderer->GetRootPass()), testnames::InternedList({"FromFile"}));
    fs::remove_all(folder);
}

TEST_F(RenderPathTest, GroupsHoldEachRenderableOnce)
{
    ASSERT_TRUE(Init());
    VRenderGroup* group = renderer->GetOrCreateRenderGroup(Id("G"));
    VRenderableInterface a;
    VRenderableInterface b;
    group->Add(&a);
    group->Add(&b);
    // Adding the same renderable again has no effect: three calls leave two entries.
    group->Add(&a);
    EXPECT_EQ(group->renderables.count, 2u);
    renderer->GetOrCreateRenderGroup(Id("H"))->Add(&a);
    // Takes the renderable out of both G and H, while the call for b further down names a single
    // group.
    renderer->RemoveFromAllRenderGroups(&a);
    EXPECT_EQ(group->renderables.count, 1u);
    EXPECT_EQ(renderer->FindRenderGroup(Id("H"))->renderables.count, 0u);
    // The groups hold plain pointers to these two locals. With b gone as well, nothing in the
    // renderer still points to them when the test returns.
    renderer->RemoveFromRenderGroup(&b, Id("G"));
    EXPECT_EQ(group->renderables.count, 0u);
}
