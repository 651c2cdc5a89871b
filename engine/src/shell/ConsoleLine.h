// The console's line tokeniser, shared by typed lines, completion and the
// program's command line.
//
// White space (space, tab, LF, VT, FF, CR) separates words. A word that starts
// with ' or " runs to the next same quote (the other quote and white space are
// ordinary inside it) or, without one, to the end of the text; a quote after a
// word's first byte is ordinary. "" gives an empty word. Texts of any length
// are taken whole. Main thread only: the work buffer is shared, so a handler
// must not tokenise another text while it still needs its own words.
#pragma once

#include "foundation/VString.h"
#include "shell/ConsoleCommand.h"

#include <cstdint>

// Replaces out with the words of the text: its first length bytes, or up to
// its zero byte when length < 0 (give the length of a text whose image codes
// may hold zero bytes). True when at
// least one word was ended by white space or by a closing quote. The empty
// text empties the list and clears the work buffer.
bool TokenizeConsoleLine(ConsoleArgs& out, const char* text, int32_t length = -1);

// The program's arguments (after its own path) as one command-line text that
// TokenizeConsoleLine splits back into the same words: a word holding white
// space or a leading quote, or an empty word, is quoted.
VString MakeCommandLineText(int argc, const char* const* argv);
