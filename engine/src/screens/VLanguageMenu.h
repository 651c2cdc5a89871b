// VLanguageMenu: the default language and every language the localisation
// manager knows, each named in its own language, with a preview of the
// language under the cursor. Choosing one switches the game's language at
// once (setting, tables and every cached text) and rebuilds the menus by
// closing them and reopening the title menu when one was open. "Help" leads
// to the string-table export.
//
// A language name is a folder name: only names the manager listed are
// offered, and a name that is neither a listed language nor a plain folder
// name is never chosen.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"
#include "menus/VMenu.h"

#include <cstdint>

class VMenuLabel;
class VMenuUnderlay;

class VLanguageMenu : public VMenu
{
public:
    static constexpr float kRowStep = 36.4f;
    static constexpr int32_t kNoPreview = -10000;

    VLanguageMenu();
    ~VLanguageMenu() override;

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;

    // Switches to the language (empty: the default one) as a choice in the
    // menu does, without touching the menus.
    static void ApplyLanguage(const VString& language);

    VMenuLabel* splashLabel = nullptr;
    VMenuUnderlay* splashUnderlay = nullptr;
    int32_t lastSelected = kNoPreview;
    VMap<HashedString, VString> languageById;

private:
    void Choose(HashedString id);
    void UpdatePreview();
};
