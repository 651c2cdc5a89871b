// The Shape page.
#include "game/menus/CRTShapePage.h"

#include "menus/VMenuConfigSlider.h"
#include "shell/ConfigLookup.h"
#include "shell/VBaseGame.h"

// Builds the shape page and adapts it to the picture mode read from the configuration at that
// moment: one row changes its key and some sliders are locked. The sliders are reached by row
// index after AddRows, so those indices must be kept in step with the table.
void CRTShapePage::Build()
{
    const bool highPerf = ReadConfigBool(HashedString::None(), HashedString::FromText("HighPerfMode"), false);
    const bool simActive = ReadConfigBool(HashedString::FromText("CRT"), HashedString::FromText("Sim"), true) &&
                           !highPerf;
    // This table is not static because the pixel shape row's key depends on simActive; a static
    // one would keep the choice made on the first build.
    const Row rows[] = {
        {"FOV", "CRT", "NormalFOV", 1.0f, "%.2f", "%.2f"},
        {"Overscan", "CRT", "Overscan", 1.0f, "%.3f", "%.3f"},
        {"Barrel", "CRT", "Barrel", 1.0f, "%.2f", "%.2f"},
        {"PixelAspectRatio", "CRT", simActive ? "PixelAspectRatioCRT" : "PixelAspectRatioNoCRT", 1.0f, "%.2f",
         "%.6f"},
        {"PixelSharpness", "CRT", "PixelSharpness", 1.0f, "%.2f", "%.2f"},
    };
    VMenuConfigSlider* sliders[5] = {};
    BeginPage();
    AddRows(rows, 5, sliders);
    if (!simActive)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            sliders[i]->selectable = false;
        }
    }
    if (highPerf)
    {
        sliders[4]->selectable = false;
    }
    sliders[1]->AddSnapValue(1.0f);
    sliders[3]->AddSnapValue(1.0f);
    if (const VBaseGame* game = VBaseGame::GetInstance(); game != nullptr && game->GetScreenHeight() > 0)
    {
        // The square pixels of a 4:3 picture stretched to the screen's shape.
        const float screen = static_cast<float>(game->GetScreenWidth()) / static_cast<float>(game->GetScreenHeight());
        // On a 1920 by 1080 screen this is 1.7778 / 1.0667, about 1.67, as a second snap point
        // beside 1.0.
        sliders[3]->AddSnapValue(screen / 1.0666667f);
    }
    sliders[2]->AddSnapValue(0.0f);
    EndPage();
}
