// Render-path documents: data-tree documents whose elements build and extend
// the renderer's passes, groups and render targets. Each element is offered
// to the element hooks in registration order; the first object answered
// wins. The engine's hook (EngineRenderPathHook) knows "pass", "draw",
// "settarget", "setviewport", "clear", "group" and "rendertarget"; a game
// appends its own hook after it for its own words.
//
// A document is outside input: a damaged or hostile one is reported with
// "Dev Error" log lines and yields whatever part of it makes sense; it never
// makes a pass its own ancestor.
#pragma once

#include "foundation/HashedString.h"

#include <cstdint>

class EZNode;
class VRenderPathAsset;

// A hook answers an element (its word and node) with a new or existing
// object, or null when the word is not its own.
using RenderPathHook = VRenderPathAsset* (*)(HashedString word, const EZNode& element);

void AddRenderPathHook(RenderPathHook hook);
// Doubles the hook array's capacity (at least 1).
void GrowRenderPathHooks();
// Forgets every hook (teardown and tests).
void ClearRenderPathHooks();
uint32_t GetRenderPathHookCount();

// Reads the document through the stream manager and merges it into the
// renderer; an unreadable document changes nothing. False when it could not
// be read.
bool LoadRenderPath(const char* fileName);
// The same for a document already read.
void LoadRenderPathFromNode(const EZNode& root);

// The engine's words.
VRenderPathAsset* EngineRenderPathHook(HashedString word, const EZNode& element);
// The "Color" text of a clear: "#rrggbb[aa]" or a configuration variable's
// colour named "section.key" or "key". False for an empty text.
bool ParseRenderPathColor(const char* text, struct VPackedColor& out);
// Restarts the automatic pass names at __VOST_AUTO_PASS_00000000 (tests).
void ResetAutoPassNames();
