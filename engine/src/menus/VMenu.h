// VMenu: the base of every menu.
//
// A menu is a flat list of elements on the 1024 x 768 menu screen, with
// optional underlay panels behind them. The base class answers the manager's
// commands: it moves the selection (by explicit neighbours, else by position
// with wrap-around, or in list order for NavNext), lets sliders and spinners
// adjust, accepts and cancels, follows the pointer, shows its elements while
// it is top or uncovered, and draws them every Frame in colours that show
// their state. Concrete menus override HandleCommand, call the base, and act
// on what was accepted. Item-list menus supply GetItems and OnItemChosen and
// build their column with BuildItemList.
//
// A menu handed to VMenuMgr::OpenMenu belongs to the manager, which deletes
// it when it is popped. The menu owns its elements and underlays.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"
#include "foundation/VVec2.h"
#include "menus/MenuCommand.h"
#include "menus/VMenuItem.h"

#include <cstdint>

class VFont;
class VMenuConfigSlider;
class VMenuElement;
class VMenuUnderlay;

class VMenu
{
public:
    // Directions of MoveSelection and AdjustSelected.
    static constexpr int32_t kUp = 0;
    static constexpr int32_t kDown = 1;
    static constexpr int32_t kLeft = 2;
    static constexpr int32_t kRight = 3;
    static constexpr int32_t kNext = 4;
    static constexpr float kRowHeight = 56.0f;
    static constexpr float kCentreX = 512.0f;
    static constexpr float kCentreY = 384.0f;

    VMenu();
    VMenu(const VMenu&) = delete;
    VMenu& operator=(const VMenu&) = delete;
    virtual ~VMenu();

    virtual void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer);
    virtual void MoveSelection(int32_t dir);
    virtual void AdjustSelected(int32_t dir);
    virtual bool AllowsIdleTimer() const { return false; }
    virtual bool ForcesCameraEffects() const { return false; }
    virtual bool FadesDimIn() const { return false; }
    virtual bool FadesDimOut() const { return false; }
    virtual bool SuppressSlide(int32_t slideDirection, int32_t transition) const { return false; }
    virtual void ModifyPauseOpacity(float& opacity, bool flag) const {}
    virtual void ModifySlideX(float& offset) const {}
    virtual void ModifySlideY(float& offset) const {}
    virtual void ModifyTitleOffset(float& offset) const {}
    virtual void ModifyFade(float& value) const {}
    virtual float EffectsAmount() const { return 1.0f; }
    virtual void GetItems(VArray<VMenuItem>& items) {}
    virtual bool OnItemChosen(HashedString id) { return false; }

    // Takes the element (owned from here) and makes this menu its owner.
    void AddElement(VMenuElement* element);
    void DeleteElements();
    void DeleteUnderlays();
    // An underlay around all of this menu's elements.
    VMenuUnderlay* AddUnderlay(float marginX, float marginY);
    // An underlay around the listed elements, appended to this menu's.
    VMenuUnderlay* BuildUnderlay(const VArray<VMenuElement*>& list, float marginX, float marginY);
    void SetVisible(bool show);
    void NotifySelected();
    // The element's opaque state colour (ARGB).
    uint32_t ElementColour(const VMenuElement* element) const;
    int32_t IndexOf(const VMenuElement* element) const;
    VMenuElement* GetSelected() const;

    // The item-list build: GetItems plus a final "Back", one centred button
    // per entry, a row every 56 units, then an underlay.
    void BuildItemList();

    // A labelled slider row bound to a configuration variable: label, value
    // label and slider, added in that order; returns the slider.
    VMenuConfigSlider* AddConfigSlider(float x, float y, float labelScale, float sliderScale, float curve,
                                       HashedString section, HashedString key, const VString& label,
                                       const VString& description, VMenuElement* hint,
                                       const VString& displayFormat, const VString& storeFormat);

    // The menus' font and the text scale of a size factor (56 units per 1).
    static VFont* GetFont();
    static float TextScale(float factor);
    // A localised text of the menus' string file.
    static VString GetString(HashedString file, HashedString section, HashedString key);

    // Kept for openers that count their hand-over.
    void AddRef() { ++refCount; }
    int32_t refCount = 0;

    VArray<VMenuElement*> elements;
    VArray<VMenuUnderlay*> underlays;
    int32_t selected = -1;
    int32_t active = -1;
    bool dragging = false;
    float inTime = 0.25f;
    float outTime = 0.25f;
    bool cancelLocked = false;
    int32_t silentAccepts = 0;
    bool jumpFade = false;
    bool jumpSlide = false;

protected:
    bool IsValidIndex(int32_t index) const { return index >= 0 && static_cast<uint32_t>(index) < elements.count; }
    void Select(int32_t index);
    void HandlePointer(const MenuPointerState& pointer);
};
