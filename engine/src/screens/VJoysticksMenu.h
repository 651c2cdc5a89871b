// VJoysticksMenu: the game controllers the input handler found, one row
// each and a last row for none, with the one in use marked; the glyph set
// the button pictures use (default, xbox, ps, gen); and the set-up wizard.
// A choice applies at once: the controller through the input handler and
// Input.Controller (choosing none also turns Input.UsePreferredController
// off, so the next start keeps none), the glyph set through Input.GlyphSet.
// The list is rebuilt after each change.
#pragma once

#include "menus/VMenu.h"

#include <cstdint>

class VJoysticksMenu : public VMenu
{
public:
    static constexpr int32_t kBack = 0;
    static constexpr int32_t kGlyphSpinner = 1;
    static constexpr int32_t kWizard = 2;
    static constexpr int32_t kFirstDevice = 3;
    static constexpr float kRowSpacing = 56.0f * 0.65f;

    VJoysticksMenu();
    ~VJoysticksMenu() override;

    void Build(bool initial);
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    void CycleGlyphSet(int32_t delta);

    // 0 default (empty), 1 "xbox", 2 "ps", 3 "gen".
    int32_t glyphSetIndex = 0;
};
