// The menu base's builders: the item list and the configuration slider row.
#include "menus/VMenu.h"

#include "foundation/VConfigVarMgr.h"
#include "foundation/VCoreApp.h"
#include "menus/VMenuConfigSlider.h"
#include "menus/VMenuLabel.h"
#include "renderer/VFont.h"

// Builds menu contents out of elements. Small helpers fetch the font, text scale and localised
// strings from the stored application, and two builders use them to create elements, place them
// and add them to the menu. Without an application the helpers still answer, with no font, the
// plain factor and the key as text. Both builders set font and scale before the text or layout
// call, because measuring reads them.
VFont* VMenu::GetFont()
{
    const VCoreApp* app = VCoreApp::GetStored();
    return app != nullptr ? app->GetMenuFont() : nullptr;
}

// Makes a line at factor 1 exactly kRowHeight high whatever the font: a line height of 32 gives
// kRowHeight / 32. Without a font or a positive line height the factor passes through, which
// avoids a division by zero.
float VMenu::TextScale(float factor)
{
    const VFont* font = GetFont();
    const int32_t height = font != nullptr ? font->GetLineHeight() : 0;
    return height > 0 ? factor * kRowHeight / static_cast<float>(height) : factor;
}

VString VMenu::GetString(HashedString file, HashedString section, HashedString key)
{
    const VCoreApp* app = VCoreApp::GetStored();
    return app != nullptr ? app->GetMenuString(file, section, key) : VString(key);
}

// The Back entry is added after the menu's own items, so it comes last, and a menu without items
// still gets one button.
void VMenu::BuildItemList()
{
    VArray<VMenuItem> items;
    GetItems(items);
    VMenuItem back;
    back.id = HashedString::FromText("Back");
    back.file = HashedString::FromText("Menus");
    back.section = HashedString::FromText("OptionsMenu");
    back.key = back.id;
    items.Add(back);
    const float n = static_cast<float>(items.count);
    for (uint32_t i = 0; i < items.count; ++i)
    {
        auto* button = new VMenuElement();
        button->anchorX = kCentreX;
        // Centres the rows on kCentreY: three items sit at -1, 0 and 1 rows from it, four at -1.5,
        // -0.5, 0.5 and 1.5.
        button->anchorY = kCentreY + kRowHeight * (static_cast<float>(i) - (n - 1.0f) / 2.0f);
        button->anchorMode = 0;
        button->font = GetFont();
        button->scale = TextScale(1.0f);
        button->id = items[i].id;
        button->SetText(GetString(items[i].file, items[i].section, items[i].key));
        AddElement(button);
    }
    AddUnderlay(80.0f, 64.0f);
}

// Makes a label, a value text and a slider on one row. The two texts come first because the slider
// keeps pointers to them. The returned slider has already been added to the menu.
VMenuConfigSlider* VMenu::AddConfigSlider(float x, float y, float labelScale, float sliderScale, float curve,
                                          HashedString section, HashedString key, const VString& label,
                                          const VString& description, VMenuElement* hint,
                                          const VString& displayFormat, const VString& storeFormat)
{
    VFont* font = GetFont();
    const float barWidth = sliderScale * kRowHeight * 8.0f;

    auto* labelElement = new VMenuLabel();
    labelElement->anchorX = x - 16.0f;
    labelElement->anchorY = y;
    // The label hangs by its right edge and the value by its left, so longer texts grow away from
    // the bar between them.
    labelElement->anchorMode = 5;
    labelElement->font = font;
    labelElement->scale = TextScale(labelScale);
    AddElement(labelElement);

    auto* valueElement = new VMenuLabel();
    valueElement->anchorX = x + barWidth + 16.0f;
    valueElement->anchorY = y;
    valueElement->anchorMode = 4;
    valueElement->font = font;
    valueElement->scale = TextScale(labelScale);
    AddElement(valueElement);

    // These stand when there is no configuration manager or no such variable: a range of 0 to 1 in
    // steps of 0.05, starting at 0.
    float minimum = 0.0f;
    float maximum = 1.0f;
    float step = 0.05f;
    float current = 0.0f;
    float fallback = 0.0f;
    if (VConfigVarMgr* config = VConfigVarMgr::GetInstance())
    {
        if (VConfigVar* var = config->GetVar(section, key))
        {
            minimum = var->minimum;
            maximum = var->maximum;
            step = var->step;
            var->ranged = true;
            // A variable of another type still gives its range and step, but current and fallback
            // stay 0.
            if (var->type == VConfigVarType::Float)
            {
                current = var->value.f;
                fallback = var->defaultValue.f;
            }
            else if (var->type == VConfigVarType::Int)
            {
                current = static_cast<float>(var->value.i);
                fallback = static_cast<float>(var->defaultValue.i);
            }
        }
    }

    auto* slider = new VMenuConfigSlider();
    slider->anchorX = x;
    slider->anchorY = y;
    slider->anchorMode = 4;
    slider->font = font;
    slider->scale = TextScale(sliderScale);
    slider->Layout();
    slider->hintElement = hint;
    slider->labelElement = labelElement;
    slider->valueElement = valueElement;
    slider->SetDescription(description);
    slider->SetLabel(label);
    slider->displayFormat = displayFormat;
    slider->storeFormat = storeFormat;
    // The step is kept as a share of the range: steps of 0.5 from 0 to 10 give 0.05.
    slider->minValue = minimum;
    slider->maxValue = maximum;
    // An empty range steps nowhere rather than by a division by zero.
    slider->stepFraction = maximum > minimum ? step / (maximum - minimum) : 0.0f;
    slider->curve = curve;
    slider->SetValue(current);
    slider->AddSnapValue(fallback);
    slider->section = section;
    slider->key = key;
    AddElement(slider);
    return slider;
}
