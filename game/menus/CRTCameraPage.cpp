// The Camera page.
#include "game/menus/CRTCameraPage.h"

// Fills the camera page from a fixed table whose rows give a label, a setting's section and key, a
// slider curve and two number formats. BeginPage must run first because the rows use its help
// label, and EndPage then puts the panel behind the page.
void CRTCameraPage::Build()
{
    static const Row rows[] = {
        {"FilmicFOV", "CRT", "FilmicFOV", 1.0f, "%.2f", "%.2f"},
        {"ChrAbbSpread", "CRT", "ChrAbbSpread", 1.0f, "%.3f", "%.3f"},
        {"ChrAbbColor", "CRT", "ChrAbbColor", 1.0f, "%.2f", "%.2f"},
        {"ShakyCam", "CRT", "ShakyCam", 1.0f, "%.2f", "%.2f"},
        {"ShakyCamRoll", "CRT", "ShakyCamRoll", 1.0f, "%.2f", "%.2f"},
        {"ShakyCamFOV", "CRT", "ShakyCamFOV", 1.0f, "%.2f", "%.2f"},
        {"ShakyCamPower", "CRT", "ShakyCamPower", 1.0f, "%.2f", "%.2f"},
        {"ShakyCamSpeed", "CRT", "ShakyCamSpeed", 1.0f, "%.2f", "%.2f"},
        {"GrainIntensity", "CRT", "GrainIntensity", 1.0f, "%.2f", "%.2f"},
        {"CameraEffects", "CRT", "CameraEffects", 1.0f, "%.2f", "%.2f"},
    };
    BeginPage();
    // The count is derived from the table, so rows can be added or removed without touching this
    // call.
    AddRows(rows, static_cast<int32_t>(sizeof(rows) / sizeof(rows[0])));
    EndPage();
}
