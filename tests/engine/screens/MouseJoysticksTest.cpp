// The mouse and joysticks menus on a started game with controllers on the
// null platform: the mouse speed slider's effect on the pointer factor; the
// controller rows' places, the marked choice, choosing none, the device ids
// behind the names, and the glyph-set spinner cycling both ways.
#include "ScreensFixture.h"

#include "foundation/VConfigVarMgr.h"
#include "input/VInputHandler.h"
#include "menus/VMenuConfigSlider.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuUnderlay.h"
#include "screens/ScreenRegistration.h"
#include "screens/VJoystickWizardMenu.h"
#include "screens/VJoysticksMenu.h"
#include "screens/VMouseMenu.h"

#include <string>
#include <vector>

using namespace screentest;

namespace
{
// Simulated key taps drive freshly opened menus here, and the tests then read back the config
// variables, the input handler's state and the texts and places of the menu elements. Expected
// texts are looked up in the same string table the menus use, so the checks do not depend on the
// wording. Controllers must be plugged and variables written before a menu is opened, because its
// rows are checked as they stand right after opening. The variables are reached through one shared
// manager, so a test sets the ones it depends on, and the loops close their menu and let it settle
// before the next pass.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

std::string Str(const VString& text)
{
    return std::string(text.GetText(), static_cast<size_t>(text.GetLength()));
}

std::string MenuText(const char* key)
{
    return Str(VMenu::GetString(Id("Menus"), Id("JoysticksMenu"), Id(key)));
}

VConfigVar* InputVar(const char* key)
{
    return VConfigVarMgr::GetInstance()->GetVar(Id("Input"), Id(key));
}

// An id without text gives a null pointer, which std::string must not be built from, so such an id
// reads as an empty string.
std::string IdText(HashedString id)
{
    return id.GetText() != nullptr ? id.GetText() : "";
}

platform::ControllerInfo Joystick(const char* name, uint16_t product)
{
    platform::ControllerInfo info;
    info.vendorId = 0x1234;
    info.productId = product;
    info.name = name;
    info.productName = name;
    // Controllers made here share the vendor id and this guid; only the product id and the name
    // tell them apart.
    info.guid = "03000000341200000000000000000000";
    return info;
}

class MouseJoysticksTest : public ScreensFixture
{
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        RegisterEngineScreens();
    }
    // Puts back the two variables that the glyph-set and device-id tests change, before the base
    // class takes the fixture down, so that a later test does not build its rows from them.
    void TearDown() override
    {
        InputVar("GlyphSet")->value.s = Id("");
        InputVar("ShowDeviceGUIDs")->value.b = false;
        ScreensFixture::TearDown();
    }
    void Plug(const std::vector<platform::ControllerInfo>& controllers)
    {
        platform::NullInput::Get().SetControllers(controllers);
        // The preferred controller is an index into the list just set: 0 for the first one, or -1
        // for none when the list is empty.
        platform::NullInput::Get().SetPreferredController(controllers.empty() ? -1 : 0);
    }
};

TEST_F(MouseJoysticksTest, MouseSpeedBelowZeroSlowsThePointerAndAboveZeroSpeedsItUp)
{
    // The slider moves the variable, whose change sets the pointer factor.
    for (int key : {kKeyLeft, kKeyRight})
    {
        SCOPED_TRACE(key == kKeyLeft ? "left" : "right");
        InputVar("MouseScalar")->value.f = 0.0f;
        // A direct write to the value tells nobody, so the change has to be announced. Without
        // this the second pass would start with the pointer factor the first one left behind.
        VConfigVarMgr::GetInstance()->NotifyChanged(*InputVar("MouseScalar"));
        auto* menu = new VMouseMenu();
        Open(menu);
        EXPECT_EQ(menu->elements[0]->anchorY, 576.0f);
        EXPECT_EQ(menu->slider->key, Id("MouseScalar"));
        // Left and Right act on the selected element, so the slider has to be selected before the
        // taps.
        menu->selected = menu->IndexOf(menu->slider);
        for (int i = 0; i < 4; ++i)
        {
            Tap(key);
        }
        const float value = InputVar("MouseScalar")->value.f;
        const float speed = VInputHandler::GetExisting()->mouseSpeed;
        if (key == kKeyLeft)
        {
            // The two sides of zero use different formulas that meet at a factor of 1. Opposite
            // values give reciprocal factors, so the slowdown nears zero but never reaches it or
            // turns negative.
            EXPECT_LT(value, 0.0f);
            EXPECT_NEAR(speed, 1.0f / (1.0f - value), 1e-4f);
        }
        else
        {
            EXPECT_GT(value, 0.0f);
            EXPECT_NEAR(speed, 1.0f + value, 1e-4f);
        }
        menu->selected = 0;
        Tap(kKeyEnter);
        Settle();
        EXPECT_EQ(mgr->GetTopMenu(), nullptr) << "Back closes";
    }
    struct Case
    {
        float value;
        float speed;
    };
    // These go through the variable alone, without a menu. For -5 the factor is 1 / (1 + 5) = 1/6
    // and for 5 it is 1 + 5 = 6, so values of this size are not clamped.
    const Case cases[] = {{-1.0f, 0.5f}, {1.0f, 2.0f}, {0.0f, 1.0f}, {-5.0f, 1.0f / 6.0f}, {5.0f, 6.0f}};
    for (const Case& c : cases)
    {
        InputVar("MouseScalar")->value.f = c.value;
        VConfigVarMgr::GetInstance()->NotifyChanged(*InputVar("MouseScalar"));
        EXPECT_NEAR(VInputHandler::GetExisting()->mouseSpeed, c.speed, 1e-5f) << c.value;
    }
}

TEST_F(MouseJoysticksTest, ControllerRowsFollowEachOtherAtFixedSpacingWithNoneLast)
{
    for (size_t n : {0u, 1u, 3u})
    {
        SCOPED_TRACE(std::to_string(n) + " controllers");
        std::vector<platform::ControllerInfo> list;
        for (size_t i = 0; i < n; ++i)
        {
            list.push_back(Joystick(("Stick " + std::to_string(i)).c_str(), static_cast<uint16_t>(i + 1)));
        }
        Plug(list);
        InputVar("Controller")->value.s = Id("");
        // With no controllers the preference is off and None must carry the mark; otherwise the
        // first controller, which Plug made the preferred one, must carry it.
        InputVar("UsePreferredController")->value.b = n > 0;
        auto* menu = new VJoysticksMenu();
        Open(menu);
        // Back, the spinner, the wizard, a row per controller, None, the label.
        ASSERT_EQ(menu->elements.count, 3u + n + 1u + 1u);
        // Rows are 36.4 units apart and n controllers need n + 1 places, so three controllers use
        // all four. With one controller, its row is at 168.8 and None follows at 205.2.
        const float ys[] = {168.8f, 205.2f, 241.6f, 278.0f};
        for (size_t i = 0; i <= n; ++i)
        {
            const VMenuElement* row = menu->elements[3 + static_cast<uint32_t>(i)];
            EXPECT_NEAR(row->anchorY, ys[i], 0.01f) << "row " << i;
            EXPECT_EQ(row->anchorX, 96.0f);
        }
        const std::string none = Str(menu->elements[3 + static_cast<uint32_t>(n)]->GetText());
        const std::string marked = MenuText("Selected") + " ";
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the text begins with the mark.
        EXPECT_EQ(none.rfind(marked, 0) == 0, n == 0) << none;
        if (n > 0)
        {
            EXPECT_EQ(Str(menu->elements[3]->GetText()), marked + "Stick 0") << "the preferred one is in use";
        }
        EXPECT_EQ(Str(menu->elements[menu->elements.count - 1]->GetText()), MenuText("Devices"));
        ASSERT_EQ(menu->underlays.count, 2u);
        for (const VMenuUnderlay* panel : menu->underlays)
        {
            EXPECT_EQ(panel->anchorX, 512.0f);
            EXPECT_GE(panel->width, 960.0f);
        }
        // The next pass needs a new menu built from a new controller list, so this one is closed
        // and its transition run out first.
        mgr->CloseMenu();
        Settle();
    }
}

TEST_F(MouseJoysticksTest, ChoosingARowSelectsItsControllerAndNoneTurnsThePreferenceOff)
{
    Plug({Joystick("Stick A", 1), Joystick("Stick B", 2)});
    InputVar("Controller")->value.s = Id("");
    InputVar("UsePreferredController")->value.b = true;
    auto* menu = new VJoysticksMenu();
    Open(menu);
    menu->selected = 4; // Stick B
    Tap(kKeyEnter);
    const VInputHandler* input = VInputHandler::GetExisting();
    // Three fixed rows come before the controllers, so row 4 is device index 4 - 3 = 1.
    EXPECT_EQ(input->selectedDevice, 1);
    // The choice is stored as the device's id, not as its index in the list.
    EXPECT_EQ(InputVar("Controller")->GetString(), input->GetCurrentDeviceId());
    EXPECT_FALSE(InputVar("Controller")->GetString().IsNone());
    // The element is fetched again by index, because the rows are rebuilt once a choice is made
    // and an earlier pointer could be stale.
    EXPECT_EQ(Str(menu->elements[4]->GetText()).rfind(MenuText("Selected"), 0), 0u) << "rebuilt with the mark";
    EXPECT_TRUE(InputVar("UsePreferredController")->value.b);
    EXPECT_EQ(menu->selected, 4) << "the selection stays on its row";

    menu->selected = 5; // None
    Tap(kKeyEnter);
    // An index of -1 means that no device is in use, although two are still plugged in.
    EXPECT_EQ(input->selectedDevice, -1);
    EXPECT_TRUE(InputVar("Controller")->GetString().IsNone());
    EXPECT_FALSE(InputVar("UsePreferredController")->value.b) << "the next start keeps none";
    EXPECT_EQ(Str(menu->elements[5]->GetText()), MenuText("Selected") + " " + MenuText("None"));
}

TEST_F(MouseJoysticksTest, DeviceIdsShowBehindTheNamesWhenAsked)
{
    Plug({Joystick("Stick A", 1)});
    InputVar("ShowDeviceGUIDs")->value.b = true;
    auto* menu = new VJoysticksMenu();
    Open(menu);
    const VInputDevice& device = VInputHandler::GetExisting()->devices[0];
    const std::string expected = "Stick A (" + IdText(device.glyphSet) + ", " + IdText(device.deviceId) + ")";
    const std::string row = Str(menu->elements[3]->GetText());
    // Only the end of the row is compared, since a controller in use has the mark in front of its
    // name.
    EXPECT_EQ(row.substr(row.size() - expected.size()), expected);
}

TEST_F(MouseJoysticksTest, TheGlyphSetSpinnerCyclesBothWaysAndWritesTheVariable)
{
    struct Case
    {
        const char* start;
        int key;
        const char* written;
        const char* shown;
    };
    // Together the cases describe a ring: default, xbox, ps, gen and back to default going right,
    // and the reverse going left. Enter steps like Right, as ps to gen shows. A value outside the
    // ring, such as "other", steps right to xbox just as the default does.
    const Case cases[] = {
        {"", kKeyLeft, "gen", "Glyphs_Gen"},   {"gen", kKeyRight, "", "Glyphs_Def"},
        {"", kKeyRight, "xbox", "Glyphs_Xbox"}, {"xbox", kKeyRight, "ps", "Glyphs_PS"},
        {"ps", kKeyEnter, "gen", "Glyphs_Gen"}, {"other", kKeyRight, "xbox", "Glyphs_Xbox"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.start) + " key " + std::to_string(c.key));
        InputVar("GlyphSet")->value.s = Id(c.start);
        auto* menu = new VJoysticksMenu();
        Open(menu);
        menu->selected = VJoysticksMenu::kGlyphSpinner;
        Tap(c.key);
        EXPECT_EQ(IdText(InputVar("GlyphSet")->GetString()), c.written);
        const std::string spinner = Str(menu->elements[VJoysticksMenu::kGlyphSpinner]->GetText());
        // The spinner shows its text with image tokens already expanded, so the looked-up name
        // must be expanded too before it can be found inside.
        const std::string name = Str(VMenu::GetString(Id("Menus"), Id("JoysticksMenu"), Id(c.shown)).ExpandImageTokens());
        EXPECT_NE(spinner.find(name), std::string::npos) << spinner;
        // Left and Right must change the value without moving the selection to another row.
        EXPECT_EQ(menu->selected, VJoysticksMenu::kGlyphSpinner);
        mgr->CloseMenu();
        Settle();
    }
}

TEST_F(MouseJoysticksTest, WizardAndBackAnswerAccept)
{
    auto* menu = new VJoysticksMenu();
    Open(menu);
    menu->selected = VJoysticksMenu::kWizard;
    Tap(kKeyEnter);
    Settle();
    EXPECT_NE(dynamic_cast<VJoystickWizardMenu*>(mgr->GetTopMenu()), nullptr) << "the wizard opens over the menu";
    mgr->CloseMenu();
    Settle();
    // The menu must be the same object as before the wizard opened; the lines after this use its
    // pointer, so the test stops here if it is not.
    ASSERT_EQ(mgr->GetTopMenu(), menu);
    menu->selected = VJoysticksMenu::kBack;
    Tap(kKeyEnter);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
}
} // namespace
