// TuningCharacters: the characters of "_Tuning_Characters.vdd", the list the
// developer's character select offers and a quick start takes its first
// entry from. The document's "Characters" holds any number of "Character"
// nodes with "Name" (a localisation path, file.section.key), "Definition"
// (the side-view player's data file) and optionally "MapDef" (the overworld
// player's); a node without "Name" or "Definition" is left out.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"

struct CharacterEntry
{
    VString Name;
    VString Definition;
    VString MapDef;
};

constexpr const char* kTuningCharactersDocument = "_Tuning_Characters.vdd";

// Empties the list, then appends the document's valid characters in order;
// a missing document gives an empty list.
void LoadTuningCharacters(VArray<CharacterEntry>& out);
