// Shared set-up of the items tests: the engine's and the game's component
// factories and script words as the program registers them, a "note" word
// that records what item scripts ran, the game's string file "Strings"
// written at test time, and item definitions, templates and entities written
// as XML text into a folder source (items are found by name, as the
// campaign's preload list registers them).
#pragma once

#include "engine/platform/TempFolder.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/HashedString.h"
#include "foundation/VString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class HolmakGame;
class VDialogNode;

namespace itemstest
{
inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

inline std::string Str(const VString& text)
{
    return std::string(text.GetText(), static_cast<size_t>(text.GetLength()));
}

// The first element of the XML text as a node.
EZNode Xml(const std::string& text);
// Engine and game registrations, once per process.
void RegisterOnce();
// Lines the "note" word ran, its words joined by spaces.
std::vector<std::string>& Notes();
// Every option text under a built dialog node, in order.
std::vector<std::string> OptionTexts(const VDialogNode* node);
// The action texts under a node, depth first.
std::vector<std::string> ActionTexts(const VDialogNode* node);

class ItemsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The "[Section]" blocks of the string file "Strings", as INI text.
    void WriteStrings(const std::string& ini);
    // An item definition known by its name.
    void DefineItem(const std::string& name, const std::string& xml);
    // A document under its file name.
    void WriteDocument(const std::string& fileName, const std::string& xml);
    // Writes the definition and spawns an entity of it.
    VEntity* Spawn(const std::string& fileName, const std::string& xml);

    platformtest::TempFolder folder;
    HolmakGame* game = nullptr;
};
} // namespace itemstest
