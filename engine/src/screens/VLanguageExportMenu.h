// VLanguageExportMenu: explains how to translate the game and exports the
// default string tables into the user's "Localization\English\" folder for a
// translator to start from. A notice then says where they went, or that some
// could not be written; dismissing it leaves this menu too.
#pragma once

#include "foundation/VString.h"
#include "menus/VMenu.h"

class VLanguageExportMenu : public VMenu
{
public:
    VLanguageExportMenu();
    ~VLanguageExportMenu() override;

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    // Exports the tables and opens the notice of the outcome.
    void Export();

    VString helpText;
    // The outcome of the last export, for callers that check it.
    int32_t lastWritten = 0;
    int32_t lastFailed = 0;
};
