// The paged list of the developer's selects.
#include "game/menus/PagedSelectMenu.h"

#include "game/menus/FrontEndSupport.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "renderer/VFont.h"

#include <string>
#include <cstdint>

namespace
{
// Lays out and drives a paged list whose entries come from the derived menu. Build deletes all
// elements and adds five fixed ones before the rows, so an element's index tells what it is.
// HandleCommand reads the selected index as Back, a page button or a row, and SelectedEntry turns
// a row into an entry index for Choose. Turning a page and being uncovered both go through Build
// again, which also brings page and selection back into range.
template <typename T>
T* Place(T* element, float x, float y, int32_t anchorMode, const VString& text, float factor)
{
    element->anchorX = x;
    element->anchorY = y;
    element->anchorMode = anchorMode;
    element->font = frontend::PromptFont();
    element->scale = factor * frontend::PromptScale();
    element->SetText(text);
    return element;
}

std::string Str(const VString& text)
{
    return text.GetText() != nullptr ? std::string(text.GetText(), static_cast<size_t>(text.GetLength()))
                                     : std::string();
}
} // namespace

// A page size below 1 becomes 1, so the page arithmetic has no zero divisor and each page of a
// filled list holds at least one row.
PagedSelectMenu::PagedSelectMenu(const char* section, int32_t pageSize, float rowSpacing)
    : mSection(section), mPageSize(pageSize > 0 ? pageSize : 1), mRowSpacing(rowSpacing)
{
}

int32_t PagedSelectMenu::PageCountOf(int32_t count, int32_t size)
{
    // Adding size - 1 rounds the division up: 13 entries at 6 a page give 18 / 6 = 3 pages, 12
    // give 17 / 6 = 2.
    return count <= 0 || size <= 0 ? 0 : (count + size - 1) / size;
}

int32_t PagedSelectMenu::PageCount() const
{
    return PageCountOf(EntryCount(), mPageSize);
}

float PagedSelectMenu::RowScale(float measuredWidth)
{
    // Text width grows with the scale, so the 0.8 it was measured at is reduced by the same ratio:
    // a width of 1160 gives 928 / 1160 * 0.8 = 0.64.
    return measuredWidth > kMaxRowWidth ? kMaxRowWidth / measuredWidth * 0.8f : 0.8f;
}

VString PagedSelectMenu::PageIndicator(int32_t shownPage, int32_t pages)
{
    const std::string text = std::to_string(shownPage) + " / " + std::to_string(pages);
    return VString(text.c_str());
}

int32_t PagedSelectMenu::SelectedEntry() const
{
    if (selected < kFirstRow || !IsValidIndex(selected))
    {
        return -1;
    }
    // On page 1 with 6 rows a page, element 7 is entry 6 + 7 - 5 = 8. The count is checked again
    // because the list may have shrunk since the rows were made.
    const int32_t i = page * mPageSize + selected - kFirstRow;
    return i < EntryCount() ? i : -1;
}

void PagedSelectMenu::Build(bool constructing)
{
    // Remembered before the elements go, so that the selection can be restored once the new rows
    // exist.
    const int32_t keep = selected;
    DeleteElements();
    const int32_t count = EntryCount();
    const bool onePage = count <= mPageSize;
    const float off = onePage ? kOffScreen : 0.0f;
    auto text = [this](const char* key) { return frontend::MenuText(mSection, key); };

    AddElement(Place(new VMenuElement(), 48.0f, 720.0f, 6, text("Back"), 0.6f));
    if (onePage)
    {
        // The labels keep indices 1 and 2 taken even with a single page; without them the rows
        // would no longer start at kFirstRow.
        AddElement(Place(new VMenuLabel(), 48.0f, 640.0f + off, 4, text("PrevPage"), 0.6f));
        AddElement(Place(new VMenuLabel(), 976.0f, 640.0f + off, 5, text("NextPage"), 0.6f));
    }
    else
    {
        AddElement(Place(new VMenuElement(), 48.0f, 640.0f + off, 4, text("PrevPage"), 0.6f));
        AddElement(Place(new VMenuElement(), 976.0f, 640.0f + off, 5, text("NextPage"), 0.6f));
    }
    // This text remains for an empty list, because the real page numbers are set only inside the
    // row loop.
    VMenuLabel* indicator = Place(new VMenuLabel(), 512.0f, 640.0f + off, 0, VString("1 / 1"), 0.6f);
    AddElement(indicator);
    AddElement(Place(new VMenuLabel(), 512.0f, 32.0f, 2, text("Select"), 1.2f));

    const int32_t pages = PageCount();
    // Must come before the row range is worked out: page 3 of a list that now has 2 pages becomes
    // page 1, the last one.
    if (page >= pages)
    {
        page = pages > 0 ? pages - 1 : 0;
    }
    VFont* font = frontend::PromptFont();
    const float h = frontend::PromptFontHeight();
    const int32_t first = page * mPageSize;
    const int32_t end = first + mPageSize < count ? first + mPageSize : count;
    for (int32_t i = first; i < end; ++i)
    {
        const int32_t r = i - first;
        const std::string row = std::to_string(i + 1) + ". " + Str(EntryText(i));
        float width = 0.0f;
        float height = 0.0f;
        // Without a font the width stays 0 and RowScale answers its normal 0.8.
        if (font != nullptr)
        {
            font->MeasureText(row.c_str(), static_cast<int32_t>(row.size()), INT32_MAX, width, height, 0.8f, 0.8f);
        }
        std::string shown = row;
        if (!EntryComplete(i))
        {
            shown += kMissingEntry;
        }
        // Rows count from 0 on each page: with a font height of 50 and a spacing of 0.68, row 2
        // sits at 50 * 0.68 * 2 + 128 = 196.
        AddElement(Place(new VMenuElement(), 48.0f, h * mRowSpacing * static_cast<float>(r) + 128.0f, 4,
                         VString(shown.c_str()), RowScale(width)));
        indicator->SetText(PageIndicator(page + 1, pages));
    }

    // The selection stays where it was (the same row, else the page's last).
    if (IsValidIndex(keep))
    {
        selected = keep;
    }
    else if (keep >= kFirstRow && static_cast<int32_t>(elements.count) > kFirstRow)
    {
        // The new page is shorter: with 7 elements, a kept index of 8 becomes 6, its last row.
        selected = static_cast<int32_t>(elements.count) - 1;
    }
    else if (keep >= 0)
    {
        selected = 0;
    }
    if (!constructing)
    {
        SetVisible(true);
    }
}

void PagedSelectMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    switch (command.code)
    {
    case MenuCommand::Opened:
        // The first row, or "Back" when there is none.
        selected = IsValidIndex(kFirstRow) ? kFirstRow : 0;
        NotifySelected();
        break;
    case MenuCommand::Uncovered:
        Build(false);
        break;
    case MenuCommand::Accept:
    {
        const int32_t s = selected;
        const int32_t pages = PageCount();
        if (s == 0)
        {
            if (VMenuMgr* menus = VMenuMgr::GetInstance())
            {
                menus->CloseMenu();
            }
        }
        else if ((s == 1 || s == 2) && pages > 1)
        {
            // Adding pages - 1 steps back without a negative remainder: page 0 of 3 goes to (0 +
            // 2) % 3 = 2. The test for more than one page also keeps the divisor from being 0.
            page = s == 1 ? (page + pages - 1) % pages : (page + 1) % pages;
            Build(false);
        }
        else if (s >= kFirstRow)
        {
            const int32_t i = SelectedEntry();
            if (i >= 0)
            {
                Choose(i);
            }
        }
        break;
    }
    default:
        break;
    }
}
