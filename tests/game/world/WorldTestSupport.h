// Shared set-up of the world tests: a game object with its world, a folder
// of documents written at test time and served by the stream manager, and
// the live entities counted by definition.
#pragma once

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"
#include "game/world/HolmakWorld.h"

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"

#include <gtest/gtest.h>

#include <string>

namespace worldtest
{

inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

inline std::string Str(const VString& text)
{
    return std::string(text.GetText() != nullptr ? text.GetText() : "", static_cast<size_t>(text.GetLength()));
}

// A node with values, for building documents: Node("Map", {{"Name", "A"}}).
EZNode Node(const char* name, std::initializer_list<std::pair<const char*, const char*>> values = {});
// Appends a child and returns it.
EZNode& Add(EZNode& parent, const EZNode& child);

class WorldTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the document (a data tree) or the bytes into the served folder.
    void WriteDocument(const std::string& name, const EZNode& root);
    void WriteFile(const std::string& name, const std::string& bytes);
    // An entity definition whose root has these children (by name).
    void WriteDefinition(const std::string& name, std::initializer_list<const char*> children);

    // The live entities spawned from the definition.
    static int CountLive(const char* definition);
    static int CountLive();
    // What the log said since the last call.
    static std::string TakeLog();

    HolmakGame* game = nullptr;
    HolmakWorld* world = nullptr;
    platformtest::TempFolder folder;
};

} // namespace worldtest
