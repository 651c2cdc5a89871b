// The video menu.
#include "screens/VVideoMenu.h"

#include "foundation/HashedString.h"
#include "foundation/VConfigVar.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "menus/VMenuUnderlay.h"
#include "screens/ScreenSupport.h"
#include "screens/VConfirmationMenu.h"
#include "shell/ConfigLookup.h"
#include "shell/VBaseGame.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Lets the player step through display settings held in the menu's own fields and hands them to
// the game in a single call after a confirmation. These values are indexes into the element list,
// so they must match the order of the AddElement calls in the constructor; Back comes first there
// although it is drawn lowest. The constructor loads the fields from the Video settings and the
// game's current size, Adjust changes one and rewrites its row, and Close decides whether to ask.
// OnConfirmApply passes the fields on and leaves the menu.
enum Element : int32_t
{
    kBack = 0,
    kResolution = 1,
    kWindowing = 2,
    kVSync = 3,
    kBrightness = 4,
    kColorBlind = 5,
};

VString VideoText(const char* key)
{
    return screens::MenuText("VideoMenu", key);
}

// Gives 0 when the variable is absent or is not an integer.
int32_t ReadVideoInt(const char* key)
{
    const VConfigVar* var = FindConfigVar(HashedString::FromText("Video"), HashedString::FromText(key));
    return var != nullptr && var->type == VConfigVarType::Int ? var->value.i : 0;
}

bool ReadVideoBool(const char* key)
{
    return ReadConfigBool(HashedString::FromText("Video"), HashedString::FromText(key), false);
}

VString Switch(const VString& title, const VString& value)
{
    return VString("< ") + title + ": " + value + " >";
}

// The list belongs to the game and must not be freed; callers handle the null that comes back when
// there is no game.
const VArray<VDisplaySize>* Modes()
{
    const VBaseGame* game = VBaseGame::GetInstance();
    return game != nullptr ? &game->GetDisplayModes() : nullptr;
}
} // namespace

void CloseTopMenu(void*)
{
    if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->CloseMenu();
    }
}

// For 1080 and 840 the pairs run (840, 240), (240, 120), (120, 0), giving 120. If b is 0 the
// result is a, so two zeros give 0.
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b)
{
    while (b != 0)
    {
        const uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

VString VVideoMenu::FormatModeText(const VString& title, uint32_t w, uint32_t h)
{
    // Taking w % h first is Euclid's opening step: 1920x1080 gives the divisor of 1080 and 840,
    // which is 120, and so 16:9. A zero height skips the modulo, and a zero divisor skips the
    // divisions below.
    const uint32_t g = h != 0 ? GreatestCommonDivisor(h, w % h) : w;
    uint32_t rw = g != 0 ? w / g : 0;
    uint32_t rh = g != 0 ? h / g : 0;
    // 1280x800 reduces to 8:5 and is shown under the more familiar 16:10.
    if (rw == 8 && rh == 5)
    {
        rw = 16;
        rh = 10;
    }
    const char* prefix = "";
    // These sizes are not exactly 16:9: 1366x768 would reduce to 683:384 and 1360x768 to 85:48, so
    // the close ratio is shown with "~".
    if ((w == 1366 || w == 1360) && h == 768)
    {
        prefix = "~";
        rw = 16;
        rh = 9;
    }
    const std::string text = std::to_string(w) + "x" + std::to_string(h) + " (" + prefix + std::to_string(rw) +
                             ":" + std::to_string(rh) + ")";
    return Switch(title, VString(text.c_str()));
}

VVideoMenu::VVideoMenu()
{
    cancelLocked = true;
    windowing = ReadVideoBool("Fullscreen") ? 1 : 0;
    antialias = ReadVideoInt("FXAA");
    vsync = ReadVideoBool("VSync");
    tate = ReadVideoInt("Tate");
    changed = false;
    // This must come before the rows are built, because GetModeText reads modeIndex.
    SelectCurrentMode();

    AddElement(screens::NewButton(512.0f, 524.0f, VideoText("Back")));
    elements[kBack]->id = HashedString::FromText("Back");
    struct Row
    {
        float y;
        const char* id;
        VString text;
    };
    // The rows follow kResolution, kWindowing and kVSync in order; Rebuild would otherwise write a
    // text into the wrong row.
    const Row rows[] = {
        {244.0f, "Spinner_AvailRes", GetModeText()},
        {300.0f, "Spinner_Windowing", WindowingText()},
        {356.0f, "Spinner_VSync", VSyncText()},
    };
    for (const Row& row : rows)
    {
        VMenuElement* element = screens::NewButton(512.0f, row.y, row.text);
        element->kind = VMenuElement::kSpinner;
        element->id = HashedString::FromText(row.id);
        AddElement(element);
    }
    VMenuElement* brightness = screens::NewButton(512.0f, 412.0f, VideoText("Brightness"));
    brightness->id = HashedString::FromText("Brightness");
    const VBaseGame* game = VBaseGame::GetInstance();
    brightness->selectable = game == nullptr || game->AllowsEffects();
    AddElement(brightness);
    VMenuElement* colourBlind = screens::NewButton(512.0f, 468.0f, screens::MenuText("OptionsMenu", "Accessibility"));
    colourBlind->id = HashedString::FromText("ColorBlind");
    AddElement(colourBlind);

    VMenuUnderlay* panel = AddUnderlay(80.0f, 64.0f);
    // Keeps the panel at least 960 units wide; Layout is run again to take up the new width.
    if (panel->width < 960.0f)
    {
        panel->width = 960.0f;
        panel->Layout();
    }
}

VVideoMenu::~VVideoMenu() = default;

void VVideoMenu::SelectCurrentMode()
{
    modeIndex = 0;
    const VArray<VDisplaySize>* modes = Modes();
    const VBaseGame* game = VBaseGame::GetInstance();
    if (modes == nullptr || game == nullptr)
    {
        return;
    }
    // Negative sizes are raised to 0 first, since the cast to unsigned would turn them into huge
    // values.
    const uint32_t width = static_cast<uint32_t>(std::max(game->GetGameWidth(), 0));
    const uint32_t height = static_cast<uint32_t>(std::max(game->GetGameHeight(), 0));
    for (uint32_t i = 0; i < modes->count; ++i)
    {
        const VDisplaySize& mode = (*modes)[i];
        // Compares by width, then by height, and the last match wins, so the result is the largest
        // fitting mode only if the list is in ascending order. With 1280x720, 1600x900 and
        // 1920x1080 listed, a game size of 1700x900 picks index 1.
        if (mode.width < width || (mode.width == width && mode.height <= height))
        {
            modeIndex = static_cast<int32_t>(i);
        }
    }
}

VString VVideoMenu::GetModeText() const
{
    const VArray<VDisplaySize>* modes = Modes();
    // An absent or empty list, or an index outside it, shows "-" in place of a size.
    if (modes == nullptr || modeIndex < 0 || static_cast<uint32_t>(modeIndex) >= modes->count)
    {
        return Switch(VideoText("Resolution"), VString("-"));
    }
    const VDisplaySize& mode = (*modes)[static_cast<uint32_t>(modeIndex)];
    return FormatModeText(VideoText("Resolution"), mode.width, mode.height);
}

VString VVideoMenu::WindowingText() const
{
    return Switch(VideoText("Windowing"), VideoText(windowing > 0 ? "Windowing1" : "Windowing0"));
}

VString VVideoMenu::VSyncText() const
{
    return Switch(VideoText("VSync"), VideoText(vsync ? "On" : "Off"));
}

void VVideoMenu::Rebuild(int32_t index, const VString& text)
{
    if (IsValidIndex(index))
    {
        elements[static_cast<uint32_t>(index)]->SetText(text);
    }
}

void VVideoMenu::Adjust(int32_t direction)
{
    // Set before the selection is looked at, so a step on a row without choices also counts as a
    // change and makes Close ask.
    changed = true;
    const VMenuElement* current = GetSelected();
    if (current == nullptr)
    {
        return;
    }
    const HashedString id = current->GetId();
    if (id == HashedString::FromText("Spinner_AvailRes"))
    {
        const VArray<VDisplaySize>* modes = Modes();
        const int32_t count = modes != nullptr ? static_cast<int32_t>(modes->count) : 0;
        modeIndex += direction;
        // Wraps at both ends: with three modes, right from 2 gives 0 and left from 0 gives 2. With
        // no modes the index returns to 0 either way.
        if (modeIndex < 0)
        {
            modeIndex = count > 0 ? count - 1 : 0;
        }
        else if (modeIndex >= count)
        {
            modeIndex = 0;
        }
        Rebuild(kResolution, GetModeText());
    }
    else if (id == HashedString::FromText("Spinner_Windowing"))
    {
        windowing += direction;
        if (windowing < 0)
        {
            windowing = 1;
        }
        else if (windowing > 1)
        {
            windowing = 0;
        }
        Rebuild(kWindowing, WindowingText());
    }
    else if (id == HashedString::FromText("Spinner_VSync"))
    {
        // With two states both directions mean the same, so the direction is ignored.
        vsync = !vsync;
        Rebuild(kVSync, VSyncText());
    }
}

void VVideoMenu::Close()
{
    if (!changed)
    {
        CloseTopMenu(nullptr);
        return;
    }
    VBaseGame* game = VBaseGame::GetInstance();
    auto* confirm = dynamic_cast<VConfirmationMenu*>(game != nullptr ? game->CreateConfirmationMenu(true) : nullptr);
    if (confirm == nullptr)
    {
        return;
    }
    confirm->SetPrompt(VideoText("ConfirmChanges"));
    confirm->userData = this;
    confirm->onYes = &VVideoMenu::OnConfirmApply;
    // "No" only closes the menu; the choices are lost with its fields, as they were never applied.
    confirm->onNo = &CloseTopMenu;
    screens::OpenScreen(confirm);
}

void VVideoMenu::OnConfirmApply(void* userData)
{
    auto* menu = static_cast<VVideoMenu*>(userData);
    VBaseGame* game = VBaseGame::GetInstance();
    const VArray<VDisplaySize>* modes = Modes();
    // The index is checked again against the list as it is now. If the check fails nothing is
    // applied, but the menu still closes.
    if (menu != nullptr && game != nullptr && modes != nullptr && menu->modeIndex >= 0 &&
        static_cast<uint32_t>(menu->modeIndex) < modes->count)
    {
        const VDisplaySize& mode = (*modes)[static_cast<uint32_t>(menu->modeIndex)];
        game->SetAllVideoOptions(static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height), menu->vsync,
                                 menu->windowing > 0, menu->antialias, menu->tate);
    }
    CloseTopMenu(nullptr);
}

void VVideoMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    // The base class handles the command first, so GetSelected below returns the selection it
    // leaves.
    VMenu::HandleCommand(command, pointer);
    switch (command.code)
    {
    case MenuCommand::NavLeft:
        Adjust(-1);
        break;
    case MenuCommand::NavRight:
        Adjust(1);
        break;
    case MenuCommand::Accept:
    {
        const VMenuElement* current = GetSelected();
        const HashedString id = current != nullptr ? current->GetId() : HashedString();
        VBaseGame* game = VBaseGame::GetInstance();
        if (id == HashedString::FromText("Back"))
        {
            Close();
        }
        else if (id == HashedString::FromText("Spinner_Windowing") || id == HashedString::FromText("Spinner_VSync"))
        {
            // Accept steps these two-state rows forward like a right step. On the resolution row
            // it does nothing; that row changes by left and right only.
            Adjust(1);
        }
        else if (id == HashedString::FromText("Brightness") && game != nullptr)
        {
            screens::OpenScreen(game->CreateBrightnessMenu());
        }
        else if (id == HashedString::FromText("ColorBlind") && game != nullptr)
        {
            screens::OpenScreen(game->CreateAccessibilityMenu());
        }
        break;
    }
    case MenuCommand::Cancel:
        // Goes through the same question as the Back button, so the cancel key cannot skip the
        // confirmation.
        Close();
        break;
    default:
        break;
    }
}
