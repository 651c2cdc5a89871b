// PagedSelectMenu: the layout the developer's campaign, map and character
// selects share: "Back" (element 0), the previous and next page buttons
// (1, 2; labels off screen when the list fits one page), the page
// indicator (3), the header (4) and one numbered row per entry of the page
// (5 on). Texts come from "HolmakMenus" under the menu's own section.
// Back and Cancel pop one level; paging wraps both ways; choosing a row
// calls Choose with the entry's index. The page survives covering and
// rebuilding.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"
#include "menus/VMenu.h"

#include <cstdint>

class PagedSelectMenu : public VMenu
{
public:
    static constexpr int32_t kFirstRow = 5;
    // Rows wider than this (measured at scale 0.8) are narrowed to it.
    static constexpr float kMaxRowWidth = 928.0f;
    static constexpr float kOffScreen = 10000.0f;
    static constexpr const char* kMissingEntry = " [MISSING MAP ENTRY DATA]";

    PagedSelectMenu(const char* section, int32_t pageSize, float rowSpacing);

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    bool FadesDimOut() const override { return true; }

    // Deletes every element and lays the current page out; shows the menu
    // unless it is being constructed.
    void Build(bool constructing);

    int32_t GetPage() const { return page; }
    int32_t GetPageSize() const { return mPageSize; }
    int32_t PageCount() const;
    // ceil(count / size), 0 for an empty list.
    static int32_t PageCountOf(int32_t count, int32_t size);
    // The scale of a row whose text measures width at scale 0.8.
    static float RowScale(float measuredWidth);
    // The entry of the selected row; -1 when no row is selected.
    int32_t SelectedEntry() const;
    // "%d / %d" of the page and the page count.
    static VString PageIndicator(int32_t page, int32_t pages);

protected:
    virtual int32_t EntryCount() const = 0;
    // What row i shows after its number.
    virtual VString EntryText(int32_t i) const = 0;
    // Whether the entry's start data is complete; a row without is marked.
    virtual bool EntryComplete(int32_t) const { return true; }
    virtual void Choose(int32_t i) = 0;

    int32_t page = 0;

private:
    const char* mSection;
    int32_t mPageSize;
    float mRowSpacing;
};
