// Test helper for the game's option menus: the game object stored as the
// application over a fresh configuration store holding the game's variables,
// a temporary user folder, and the menus driven by commands sent to them
// directly. Without string tables a text is the localisation's "not found"
// marker, which names its key; Shows reads the key back from it.
#pragma once

#include "engine/shell/EngineVarsFixture.h"
#include "game/application/HolmakGame.h"

#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "menus/VMenu.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "menus/VMenuUnderlay.h"
#include "platform/Files.h"
#include "shell/ConfigLookup.h"

#include "MenusTestIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace menustest
{

class ProbeHolmakGame : public HolmakGame
{
public:
    void ApplyHighPerfMode() override { ++highPerfApplied; }
    int32_t GetScreenWidth() const override { return screenWidth; }
    int32_t GetScreenHeight() const override { return screenHeight; }
    int highPerfApplied = 0;
    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
};

class MenusFixture : public shelltest::GameFixture<ProbeHolmakGame>
{
protected:
    MenusFixture()
    {
        game->registerConfigVars();
        // The full simulation, whatever this machine's default picture is.
        Live(nullptr, "HighPerfMode")->value.b = false;
        VMenuMgr::GetInstance();
    }
    ~MenusFixture() override
    {
        if (VMenuMgr* menus = VMenuMgr::GetExisting())
        {
            menus->DestroyAll();
        }
        VMenuMgr::DestroyInstance();
    }

    static void Send(VMenu& menu, MenuCommand code) { menu.HandleCommand(VMenuCommand(code), nullptr); }
    // Selects the element as navigation would (Opened first, so the menu is as it opens).
    static void SelectIndex(VMenu& menu, int32_t index) { menu.selected = index; }

    // The key a text of the tables would show: the marker "<section>.<key> not found]".
    static bool Shows(const VString& text, const char* key)
    {
        const std::string t(text.GetText(), static_cast<size_t>(text.GetLength()));
        return t.find(std::string(".") + key + " not found]") != std::string::npos;
    }
    static bool Shows(const VMenuElement* element, const char* key)
    {
        return element != nullptr && Shows(element->GetText(), key);
    }

    VConfigVar* Live(const char* section, const char* key)
    {
        return FindConfigVar(section != nullptr ? Id(section) : HashedString::None(), Id(key));
    }
    float LiveFloat(const char* section, const char* key) { return Live(section, key)->value.f; }
    bool LiveBool(const char* section, const char* key) { return Live(section, key)->value.b; }

    // The user's Config folder on disk.
    std::string ConfigFile(const char* name) const { return user.Path("My Games/" + Folder() + "/Config/" + name); }
    std::string Folder() const { return game->GetGameFolderName(); }
    std::string ReadConfigFile(const char* name) const
    {
        std::ifstream in(ConfigFile(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteConfigFile(const char* name, const std::string& text) const
    {
        std::filesystem::create_directories(user.Path("My Games/" + Folder() + "/Config"));
        std::ofstream(ConfigFile(name), std::ios::binary) << text;
    }
};
} // namespace menustest
