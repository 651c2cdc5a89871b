// The Color page.
#include "game/menus/CRTColorPage.h"

#include "menus/VMenuConfigSlider.h"

// Builds the colour page from one table and then gives its last slider a snap point. Each row
// names its own section, so "CRT" and "NTSC" settings can be mixed in any order.
void CRTColorPage::Build()
{
    static const Row rows[] = {
        {"ScanOpacity", "CRT", "ScanOpacity", 1.0f, "%.2f", "%.2f"},
        {"ScanBright", "CRT", "ScanBright", 1.0f, "%.2f", "%.2f"},
        {"NTSC", "CRT", "NTSC", 1.0f, "%.2f", "%.2f"},
        {"NTSCBlend", "CRT", "NTSCBlend", 1.0f, "%.2f", "%.2f"},
        {"Sharp", "CRT", "Sharp", 1.0f, "%.2f", "%.2f"},
        {"Pers", "CRT", "Pers", 1.0f, "%.2f", "%.2f"},
        {"Bleed", "CRT", "Bleed", 1.0f, "%.2f", "%.2f"},
        {"NTSCLUTBlend", "CRT", "NTSCLUTBlend", 1.0f, "%.2f", "%.2f"},
        {"Tint", "NTSC", "Tint", 1.0f, "%.2f", "%.2f"},
        {"IScalar", "NTSC", "IScalar", 1.0f, "%.2f", "%.2f"},
        {"QScalar", "NTSC", "QScalar", 1.0f, "%.2f", "%.2f"},
        {"Sat", "CRT", "Sat", 1.0f, "%.2f", "%.2f"},
    };
    constexpr int32_t kCount = static_cast<int32_t>(sizeof(rows) / sizeof(rows[0]));
    VMenuConfigSlider* sliders[kCount] = {};
    BeginPage();
    AddRows(rows, kCount, sliders);
    // The snap value goes to whichever row is last, at present Sat. A row appended after it would
    // take over the snap, so Sat has to stay at the end.
    sliders[kCount - 1]->AddSnapValue(1.0f);
    EndPage();
}
