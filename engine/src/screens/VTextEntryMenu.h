// VTextEntryMenu: one text field under a prompt, with Accept and optionally
// Cancel; the developer console's menu test opens it. Without Cancel the
// Cancel key does nothing; with it, the key closes the menu. The game view
// behind it is not dimmed.
#pragma once

#include "foundation/VString.h"
#include "menus/VMenu.h"

class VMenuConfigSlider;
class VMenuLabel;
class VMenuTextField;

class VTextEntryMenu : public VMenu
{
public:
    explicit VTextEntryMenu(bool withCancel);
    ~VTextEntryMenu() override;

    // The prompt line's text.
    void SetText(const VString& value);
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    void ModifyPauseOpacity(float& opacity, bool) const override { opacity = 0.0f; }

    VMenuLabel* prompt = nullptr;
    VMenuTextField* field = nullptr;
    VMenuConfigSlider* testSlider = nullptr;
    bool hasCancel = false;
};
