// The CRT tuner and its pages: the hub's buttons by developer mode and
// simulation mode, the pages' rows and what can be chosen on them, the
// precision a slider stores and the extra snap points of the Shape page.
#include "MenusFixture.h"

#include "game/menus/CRTCameraPage.h"
#include "game/menus/CRTColorPage.h"
#include "game/menus/CRTLightingPage.h"
#include "game/menus/CRTPostPage.h"
#include "game/menus/CRTShapePage.h"
#include "game/menus/CRTTunerMenu.h"
#include "game/menus/CRTUserPresetsMenu.h"
#include "menus/VMenuConfigSlider.h"
#include "menus/VMenuLabel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace menustest;

namespace
{
// Checks the tuner hub and its pages by building them under chosen modes and looking at their
// elements, without drawing anything. The hub lays itself out in its constructor, while a page
// needs its Build call, which the hub makes for the pages it opens and the helper here makes for
// the tests. Developer mode, simulation mode and screen size are therefore set before a menu is
// made, and each case makes a new one. Opening and closing are seen as entries in the menu
// manager's queue, which the tests empty themselves.
class CRTTunerMenuTest : public MenusFixture
{
protected:
    void SetMode(bool sim, bool highPerf)
    {
        Live("CRT", "Sim")->value.b = sim;
        Live(nullptr, "HighPerfMode")->value.b = highPerf;
    }
    template <typename Page>
    static std::unique_ptr<Page> Build()
    {
        auto page = std::make_unique<Page>();
        page->Build();
        Send(*page, MenuCommand::Opened);
        return page;
    }
    // Lists the elements that can be chosen, in element order, so a comparison checks order as
    // well as content. An element without an id, or whose id has no text, is listed as "Back"; the
    // null check also keeps a null pointer out of the string.
    static std::vector<std::string> Selectable(const VMenu& menu)
    {
        std::vector<std::string> ids;
        for (const VMenuElement* element : menu.elements)
        {
            if (element->IsSelectable())
            {
                const char* text = element->GetId().GetText();
                ids.push_back(element->GetId().IsNone() || text == nullptr ? "Back" : text);
            }
        }
        return ids;
    }
    // Snap points are kept as shares of the (linear) range.
    static bool HasSnap(const VMenuSlider& slider, float value)
    {
        // On a slider from 0.5 to 2.5, for example, the value 1 is the share 0.25. The slider's
        // curve plays no part, and the range must not be empty or this divides by zero.
        const float share = (value - slider.minValue) / (slider.maxValue - slider.minValue);
        return std::any_of(slider.snapPoints.begin(), slider.snapPoints.end(),
                           [&](float v) { return std::fabs(v - share) < 0.00001f; });
    }
};

TEST_F(CRTTunerMenuTest, TheHubHasSixElementsOrSevenInDeveloperMode)
{
    struct Case
    {
        bool dev;
        uint32_t count;
        const char* fifth;
        float backY;
        float shapeY;
        float saveY;
    };
    // The Camera button makes the column from Shape to Save one step of 64 longer: 192 to 448
    // becomes 160 to 480. Both are centred on 320, and Back stays 192 beyond Save.
    for (const Case& c : {Case{false, 6u, "SaveButton", 640.0f, 192.0f, 448.0f},
                          Case{true, 7u, "TunerButton_Camera", 672.0f, 160.0f, 480.0f}})
    {
        SCOPED_TRACE(c.dev ? "DevMode" : "no DevMode");
        Live(nullptr, "DevMode")->value.b = c.dev;
        CRTTunerMenu tuner;
        ASSERT_EQ(tuner.elements.count, c.count);
        // Counted from zero, with Back at index 0: Camera pushes Save from index 5 to 6.
        EXPECT_EQ(tuner.elements[5]->GetId(), Id(c.fifth));
        EXPECT_EQ(tuner.elements[c.count - 1]->GetId(), Id("SaveButton"));
        EXPECT_EQ(tuner.cameraButton != nullptr, c.dev);
        EXPECT_FLOAT_EQ(tuner.elements[0]->anchorY, c.backY);
        EXPECT_FLOAT_EQ(tuner.shapeButton->anchorY, c.shapeY);
        EXPECT_FLOAT_EQ(tuner.saveButton->anchorY, c.saveY);
        EXPECT_EQ(tuner.underlays.count, 2u);
    }
}

TEST_F(CRTTunerMenuTest, OutsideTheFullSimulationOnlyBackAndShapeCanBeChosen)
{
    // Puts the Camera button on the hub, so that the cases cover it too.
    Live(nullptr, "DevMode")->value.b = true;
    struct Case
    {
        bool sim;
        bool highPerf;
        std::vector<std::string> selectable;
    };
    // Two rules meet here: Color, Post, Lighting and Camera need Sim on and HighPerfMode off,
    // while Save looks at Sim alone. The last row is the one that tells them apart.
    const Case cases[] = {
        {true, false,
         {"Back", "TunerButton_Shape", "TunerButton_Color", "TunerButton_Post", "TunerButton_Lighting",
          "TunerButton_Camera", "SaveButton"}},
        {false, false, {"Back", "TunerButton_Shape"}},
        {false, true, {"Back", "TunerButton_Shape"}},
        // High performance keeps CRT.Sim as it is: Save still stores the values.
        {true, true, {"Back", "TunerButton_Shape", "SaveButton"}},
    };
    for (const Case& c : cases)
    {
        SetMode(c.sim, c.highPerf);
        CRTTunerMenu tuner;
        EXPECT_EQ(Selectable(tuner), c.selectable);
    }
}

TEST_F(CRTTunerMenuTest, EachButtonOpensItsPageBuiltAndSaveTheUserPresets)
{
    Live(nullptr, "DevMode")->value.b = true;
    CRTTunerMenu tuner;
    Send(tuner, MenuCommand::Opened);
    struct Case
    {
        int32_t index;
        uint32_t rows;
        bool (*is)(VMenu*);
    };
    // The index is the button's place on the hub, and the function tests the type of the menu it
    // queued. Zero rows marks the user presets menu, which is no slider page and skips the layout
    // checks.
    const Case cases[] = {
        {1, 5, [](VMenu* m) { return dynamic_cast<CRTShapePage*>(m) != nullptr; }},
        {2, 12, [](VMenu* m) { return dynamic_cast<CRTColorPage*>(m) != nullptr; }},
        {3, 5, [](VMenu* m) { return dynamic_cast<CRTPostPage*>(m) != nullptr; }},
        {4, 12, [](VMenu* m) { return dynamic_cast<CRTLightingPage*>(m) != nullptr; }},
        {5, 10, [](VMenu* m) { return dynamic_cast<CRTCameraPage*>(m) != nullptr; }},
        {6, 0, [](VMenu* m) { return dynamic_cast<CRTUserPresetsMenu*>(m) != nullptr; }},
    };
    VMenuMgr* menus = VMenuMgr::GetInstance();
    for (const Case& c : cases)
    {
        SelectIndex(tuner, c.index);
        Send(tuner, MenuCommand::Accept);
        ASSERT_EQ(menus->opQueue.count, 1u) << c.index;
        VMenu* opened = menus->opQueue[0].menu;
        EXPECT_TRUE(c.is(opened)) << c.index;
        if (c.rows > 0)
        {
            // Back, the help line, then a label, value and slider per row.
            EXPECT_EQ(opened->elements.count, 2u + 3u * c.rows) << c.index;
            EXPECT_EQ(opened->underlays.count, 1u);
            EXPECT_GE(opened->underlays[0]->width, 960.0f);
        }
        // Discards the queued page and empties the queue, which the count of 1 in the next round
        // relies on. The pointer in opened must not be used after this.
        menus->DestroyAll();
    }
    SelectIndex(tuner, 0);
    Send(tuner, MenuCommand::Accept);
    ASSERT_EQ(menus->opQueue.count, 1u);
    EXPECT_EQ(menus->opQueue[0].kind, VMenuMgr::MenuOp::kPop);
}

TEST_F(CRTTunerMenuTest, TheRowsAreBoundToTheirVariablesInTableOrder)
{
    auto post = Build<CRTPostPage>();
    const char* keys[] = {"Bloom", "BloomPower", "BloomBufferScale", "BloomDown", "BloomUp"};
    const float curves[] = {1.0f, 1.0f, 2.0f, 2.0f, 2.0f};
    for (int i = 0; i < 5; ++i)
    {
        // Back and the help line are 0 and 1, the first row's label and value 2 and 3, so its
        // slider is 4 and the others follow at 7, 10, 13 and 16.
        auto* slider = dynamic_cast<VMenuConfigSlider*>(post->elements[4u + 3u * static_cast<uint32_t>(i)]);
        ASSERT_NE(slider, nullptr) << i;
        EXPECT_EQ(slider->key, Id(keys[i]));
        EXPECT_FLOAT_EQ(slider->curve, curves[i]);
        EXPECT_FLOAT_EQ(slider->anchorY, 64.0f + 28.0f * static_cast<float>(i));
        EXPECT_EQ(slider->hintElement, post->helpLabel);
    }
    // Element 10 is the slider of the third row, BloomBufferScale, whose description key does not
    // follow its variable's name.
    EXPECT_TRUE(Shows(dynamic_cast<VMenuConfigSlider*>(post->elements[10])->description, "BloomMipDesc"));
    // The page's Back and Cancel close it.
    VMenuMgr* menus = VMenuMgr::GetInstance();
    // Nothing was selected since the page opened, so Accept falls on Back. Each command queues an
    // entry of its own.
    Send(*post, MenuCommand::Accept);
    Send(*post, MenuCommand::Cancel);
    ASSERT_EQ(menus->opQueue.count, 2u);
}

TEST_F(CRTTunerMenuTest, TheShapePageFollowsTheSimulationMode)
{
    struct Case
    {
        bool sim;
        bool highPerf;
        const char* aspectKey;
        std::vector<bool> selectable; // FOV, Overscan, Barrel, PixelAspectRatio, PixelSharpness
    };
    // The pixel shape row is bound to a different variable outside the full simulation but can be
    // chosen in every mode. PixelSharpness is shut only in high performance.
    const Case cases[] = {
        {true, false, "PixelAspectRatioCRT", {true, true, true, true, true}},
        {false, false, "PixelAspectRatioNoCRT", {false, false, false, true, true}},
        {false, true, "PixelAspectRatioNoCRT", {false, false, false, true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.aspectKey);
        // Must come before Build, which picks the pixel shape variable by the mode.
        SetMode(c.sim, c.highPerf);
        auto shape = Build<CRTShapePage>();
        const char* keys[] = {"NormalFOV", "Overscan", "Barrel", c.aspectKey, "PixelSharpness"};
        for (int i = 0; i < 5; ++i)
        {
            VMenuConfigSlider* slider = shape->FindSlider("CRT", keys[i]);
            ASSERT_NE(slider, nullptr) << keys[i];
            EXPECT_EQ(slider->IsSelectable(), c.selectable[static_cast<size_t>(i)]) << keys[i];
        }
        EXPECT_EQ(shape->FindSlider("CRT", c.sim && !c.highPerf ? "PixelAspectRatioNoCRT" : "PixelAspectRatioCRT"),
                  nullptr)
            << "only one pixel shape row";
    }
}

// The variable keeps what the store format writes: six decimals for the
// pixel shape while two show, two for the field of view.
TEST_F(CRTTunerMenuTest, ASliderStoresTheValueInItsStoreFormat)
{
    struct Case
    {
        const char* key;
        int decimals;
    };
    for (const Case& c : {Case{"PixelAspectRatioCRT", 6}, Case{"NormalFOV", 2}, Case{"Overscan", 3}})
    {
        SCOPED_TRACE(c.key);
        auto shape = Build<CRTShapePage>();
        VMenuConfigSlider* slider = shape->FindSlider("CRT", c.key);
        ASSERT_NE(slider, nullptr);
        shape->selected = shape->IndexOf(slider);
        // A known start, so the check below can tell that the pointer moved the value.
        Live("CRT", c.key)->value.f = 1.0f;
        // No font in these tests: the bar is given its width by hand.
        slider->width = 300.0f;
        // An uneven share of the bar, 161.31 of its 300 units, chosen to land on a value with more
        // decimals than the format keeps.
        slider->SetFromPointer(slider->left + 300.0f * 0.5377f);
        const float stored = LiveFloat("CRT", c.key);
        char text[32];
        std::snprintf(text, sizeof(text), "%.*f", c.decimals, static_cast<double>(stored));
        // Printed with the format's decimals and read back, the value must be the same float. With
        // three decimals an unrounded 1.2346 would come back as 1.235 and fail.
        EXPECT_EQ(stored, std::strtof(text, nullptr)) << "no finer than the format";
        EXPECT_NE(stored, 1.0f) << "the slider moved the value";
        if (c.decimals == 6)
        {
            std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(stored));
            EXPECT_NE(stored, std::strtof(text, nullptr)) << "finer than the two decimals shown";
            // One digit, the point and two decimals, as in "1.23".
            EXPECT_EQ(slider->valueElement->GetText().GetLength(), 4) << "two decimals shown";
        }
    }
}

TEST_F(CRTTunerMenuTest, TheShapeAndColorPagesSnapAtTheirExtraPoints)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        float square;
    };
    // In both cases the expected point is width / height * 15 / 16: 1920 x 1080 gives 1.7778 *
    // 0.9375 = 1.6667, and 1024 x 768 gives 1.3333 * 0.9375 = 1.25.
    for (const Case& c : {Case{1920, 1080, 1.6666666f}, Case{1024, 768, 1.25f}})
    {
        // Set before Build, since this snap point is worked out from the screen size.
        game->screenWidth = c.width;
        game->screenHeight = c.height;
        auto shape = Build<CRTShapePage>();
        // This row exists only in the full simulation, so the test relies on the fixture starting
        // in that mode; in another one the pointer would be null.
        const VMenuConfigSlider* aspect = shape->FindSlider("CRT", "PixelAspectRatioCRT");
        EXPECT_TRUE(HasSnap(*aspect, c.square)) << c.width;
        EXPECT_TRUE(HasSnap(*aspect, 1.0f));
        EXPECT_TRUE(HasSnap(*aspect, 8.0f / 7.0f)) << "the default";
        EXPECT_TRUE(HasSnap(*shape->FindSlider("CRT", "Overscan"), 1.0f));
        EXPECT_TRUE(HasSnap(*shape->FindSlider("CRT", "Barrel"), 0.0f));
    }
    // The color page's points do not vary with the screen size in these checks, so one page after
    // the loop is enough.
    auto color = Build<CRTColorPage>();
    EXPECT_TRUE(HasSnap(*color->FindSlider("CRT", "Sat"), 1.0f));
    EXPECT_TRUE(HasSnap(*color->FindSlider("NTSC", "Tint"), 5.1831856f));
}
} // namespace
