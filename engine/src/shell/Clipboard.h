// The clipboard as UTF-8 text, for the console, the event service client and
// text entry. The desktop's clipboard needs no window here, so these take none.
#pragma once

#include "foundation/VString.h"

// The clipboard's text; empty when it holds none or cannot be read.
VString GetClipboardText();

// Replaces the clipboard's content by the text; nothing happens when the
// clipboard cannot be written.
void SetClipboardText(const VString& text);

// The clipboard's text without leading and trailing white space, when it is
// a code of five groups of five characters joined by "-" (29 bytes, "-" at
// 5, 11, 17 and 23); otherwise empty.
VString GetClipboardCode();
