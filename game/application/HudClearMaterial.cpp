// The HUD strip's clearing material.
#include "game/application/HudClearMaterial.h"

HudClearMaterial::HudClearMaterial()
{
    LoadEffect("HUD Clear Shader", "hudclear.fxo", "HUDClear");
}
