// The tuner pages' shared layout and command handler.
#include "game/menus/CRTTunerPage.h"

#include "foundation/VArray.h"
#include "game/menus/OptionsMenuSupport.h"
#include "menus/VMenuConfigSlider.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuUnderlay.h"

#include <cmath>
#include <string>

// Gives the tuner pages their common frame: a Back entry, a help text, a column of setting sliders
// and a panel behind them. A page calls BeginPage, then AddRows, then EndPage, because the sliders
// are given the help label and the panel is fitted to elements made earlier. Back must stay the
// first element, as both EndPage and HandleCommand find it by index 0.
CRTTunerPage::CRTTunerPage() = default;

void CRTTunerPage::BeginPage()
{
    auto* back = new VMenuElement();
    back->anchorX = 64.0f;
    back->anchorY = 656.0f;
    back->anchorMode = 1;
    back->font = GetFont();
    back->scale = TextScale(1.0f);
    back->SetText(optionsmenus::EngineText("AudioMenu", "Back"));
    AddElement(back);

    helpLabel = new VMenuLabel();
    helpLabel->anchorX = 960.0f;
    helpLabel->anchorY = 656.0f;
    helpLabel->anchorMode = 3;
    helpLabel->font = GetFont();
    helpLabel->scale = TextScale(0.375f);
    // Three blank lines keep the help's place before a row is chosen.
    helpLabel->SetText(VString(" \n \n "));
    AddElement(helpLabel);
}

// When given, out needs room for count pointers and is filled from index 0 on each call. The rows'
// positions instead continue from mRowCount, so a second call carries on below the first.
void CRTTunerPage::AddRows(const Row* rows, int32_t count, VMenuConfigSlider** out)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const Row& row = rows[i];
        // The help text's key is the label with "Desc" added: the row "FOV" uses "FOVDesc".
        const std::string descKey = std::string(row.label) + "Desc";
        // Rows are 28 units apart, starting at 64, so with mRowCount at 11 the slider sits at 372.
        VMenuConfigSlider* slider = AddConfigSlider(
            256.0f, 64.0f + 28.0f * static_cast<float>(mRowCount), 0.375f, 0.5f, row.curve,
            HashedString::FromText(row.section), HashedString::FromText(row.key),
            optionsmenus::GameText("CRTTunerMenu", row.label),
            optionsmenus::GameText("CRTTunerMenu", descKey.c_str()), helpLabel, VString(row.display),
            VString(row.store));
        ++mRowCount;
        if (out != nullptr)
        {
            out[i] = slider;
        }
    }
}

void CRTTunerPage::EndPage()
{
    VArray<VMenuElement*> framed;
    // Only Back and the help label are given to the panel for fitting; the sliders are not in the
    // list.
    framed.Add(elements[0]);
    framed.Add(helpLabel);
    VMenuUnderlay* panel = BuildUnderlay(framed, 60.0f, 48.0f);
    // The width is raised to at least 960 after the panel was built, which is why Layout is called
    // again.
    panel->width = std::fmax(panel->width, 960.0f);
    panel->Layout();
}

VMenuConfigSlider* CRTTunerPage::FindSlider(const char* section, const char* key) const
{
    const HashedString sectionId = HashedString::FromText(section);
    const HashedString keyId = HashedString::FromText(key);
    for (VMenuElement* element : elements)
    {
        // The cast passes over elements that are not setting sliders, such as Back and the help
        // label. The first slider matching both section and key is returned, or null when none
        // does.
        auto* slider = dynamic_cast<VMenuConfigSlider*>(element);
        if (slider != nullptr && slider->section == sectionId && slider->key == keyId)
        {
            return slider;
        }
    }
    return nullptr;
}

void CRTTunerPage::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    // Everything except accepting Back is left to the base class.
    VMenu::HandleCommand(command, pointer);
    if (command.code == MenuCommand::Accept && selected == 0)
    {
        optionsmenus::CloseTop();
    }
}
