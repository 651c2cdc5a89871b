// Button and interface glyph sheets, drawn as interface quads like text.
#include "gui_quad.fxh"
