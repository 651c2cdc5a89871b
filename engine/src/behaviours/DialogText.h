// Dialog text: text references into the localisation tables, and the two
// expansions applied to dialog texts before they are shown.
//
//   [expression] / [expression:format]  the value of a script expression,
//       evaluated with the provider as context and its consumer as the
//       other party; formats "roman", "time", "loc" or one numeric
//       conversion ("%04d", "%.2f", with literal text around it)
//   {group:action}                      the glyph text of an input action
//   {img:sheet:glyph}                   an inline image
//
// A format from dialog data or a localisation table is never handed to
// printf: it is used only when it holds exactly one numeric conversion
// (flags, width and precision allowed; "%%" stands for "%"), and the number
// is printed plainly otherwise. Unbalanced brackets or braces end their step
// and leave the rest of the text as it is. Main thread only.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/VString.h"

class VDialogProviderComponent;

// How a bracket value is inserted: as it stands (texts that are shown), or as
// one quoted script token (texts that are run as script), so that a value
// can never add words to a command or condition.
enum class DialogValueMode
{
    kDisplay,
    kScriptToken,
};

// The text of a reference element ("Text", "Section", "File", "NoLoc" with
// the boolean parse), without expansion.
VString ResolveDialogText(const EZNode& reference);
// The same from the fields of a page or option node.
VString ResolveDialogText(const VString& text, const VString& section, const VString& file, bool noLoc);

// Expands every [..] of the text, then every {..}.
void FormatDialogText(VDialogProviderComponent* provider, VString& text,
                      DialogValueMode mode = DialogValueMode::kDisplay);
// The [..] step alone.
void ExpandDialogBrackets(VDialogProviderComponent* provider, VString& text, DialogValueMode mode);
// The {..} step alone.
void ExpandInputTags(VString& text);

// The number under a format from data: the format's text with its one
// numeric conversion filled, or the plain number ("%d" / "%f") when the
// format is anything else.
VString FormatDialogInt(const VString& format, int32_t value);
VString FormatDialogFloat(const VString& format, double value);
// True for a text with exactly one d, i, u, x, X, f, F, e, E, g or G
// conversion, with flags, width and precision only, and no other "%" but "%%".
bool IsSingleNumericFormat(const VString& format);
// The value as one quoted script token.
VString QuoteScriptToken(const VString& value);
