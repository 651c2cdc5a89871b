// The Lighting page.
#include "game/menus/CRTLightingPage.h"

// Puts the "Lighting" settings and then some "CRT" ones on a single page, in table order, through
// the shared BeginPage, AddRows and EndPage steps. The slider pointers are not collected, as no
// row needs changing afterwards.
void CRTLightingPage::Build()
{
    // ReflBlur is displayed with three decimals but stored with four, so a value such as 0.1234
    // reads 0.123 on the page without losing its last digit when stored.
    static const Row rows[] = {
        {"LightPosX", "Lighting", "LightPosX", 1.0f, "%.2f", "%.2f"},
        {"LightPosY", "Lighting", "LightPosY", 1.0f, "%.2f", "%.2f"},
        {"DiffuseLight", "Lighting", "DiffuseLight", 1.0f, "%.2f", "%.2f"},
        {"SpecularLight", "Lighting", "SpecularLight", 1.0f, "%.2f", "%.2f"},
        {"SpecularPower", "Lighting", "SpecularPower", 1.0f, "%.2f", "%.2f"},
        {"FresnelLight", "Lighting", "FresnelLight", 1.0f, "%.2f", "%.2f"},
        {"BorderBrightness", "Lighting", "BorderBrightness", 1.0f, "%.2f", "%.2f"},
        {"Dim", "CRT", "Dim", 1.0f, "%.2f", "%.2f"},
        {"Refl", "CRT", "Refl", 1.0f, "%.2f", "%.2f"},
        {"ReflBlur", "CRT", "ReflBlur", 1.0f, "%.3f", "%.4f"},
        {"ReflBlurInnerAmt", "CRT", "ReflBlurInnerAmt", 1.0f, "%.2f", "%.2f"},
        {"ReflBlurInnerDir", "CRT", "ReflBlurInnerDir", 1.0f, "%.2f", "%.2f"},
    };
    BeginPage();
    AddRows(rows, static_cast<int32_t>(sizeof(rows) / sizeof(rows[0])));
    EndPage();
}
