// VEngineFont: the engine's own small font, "Font_Tahoma_8_256.uv" (the
// 8-pixel Lamp 8 design, with its sheet "Font_Tahoma_8_256.dds" in
// Engine.vpk). The console and the engine's screens draw with it; the owner
// gives it a material whose effect samples the sheet.
#pragma once

#include "renderer/VFont.h"

class VEngineFont : public VFont
{
    VOST_RTTI(VEngineFont, VFont)
public:
    static constexpr const char* kGlyphFile = "Font_Tahoma_8_256.uv";
    static constexpr const char* kSheetFile = "Font_Tahoma_8_256.dds";

    // Loads the glyph file through the stream manager (no glyphs, after the
    // stream manager's box, when no source holds it).
    VEngineFont();
    ~VEngineFont() override;
};
