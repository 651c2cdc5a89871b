// The engine's text: the default font drawn as interface quads.
#include "gui_quad.fxh"
