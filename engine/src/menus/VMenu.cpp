// The menu base: commands, navigation, pointer, drawing.
#include "menus/VMenu.h"

#include "foundation/VCoreApp.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "menus/VMenuUnderlay.h"

#include <cmath>

namespace
{
// Alpha is fixed at 255; each argument must lie within 0 to 255, or it spills into the
// neighbouring channel.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Multiplies two ARGB colours channel by channel, alpha included. The shift divides by 256, not
// 255: 128 with 255 gives 127, and 255 with 255 gives 254.
uint32_t Modulate(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const uint32_t ca = (a >> shift) & 0xFF;
        const uint32_t cb = (b >> shift) & 0xFF;
        out |= ((ca * cb) >> 8) << shift;
    }
    return out;
}

// Goes through the manager instead of calling HandleCommand directly; without a manager the
// command is dropped.
void Send(MenuCommand code)
{
    if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->SendCommand(code);
    }
}

void PlaySound()
{
    if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->PlayMenuSound();
    }
}
} // namespace

VMenu::VMenu() = default;

VMenu::~VMenu()
{
    DeleteElements();
    DeleteUnderlays();
}

// The position in the list is the element's index, which selected, active and the neighbour fields
// refer to. The order also decides which of two overlapping elements the pointer hits first, and
// the path of NavNext.
void VMenu::AddElement(VMenuElement* element)
{
    if (element == nullptr)
    {
        return;
    }
    element->owner = this;
    elements.Add(element);
}

// Both indices are reset because they would otherwise point into the emptied list.
void VMenu::DeleteElements()
{
    for (VMenuElement* element : elements)
    {
        delete element;
    }
    elements.RemoveAll();
    selected = -1;
    active = -1;
}

void VMenu::DeleteUnderlays()
{
    for (VMenuUnderlay* underlay : underlays)
    {
        delete underlay;
    }
    underlays.RemoveAll();
}

VMenuUnderlay* VMenu::AddUnderlay(float marginX, float marginY)
{
    return BuildUnderlay(elements, marginX, marginY);
}

VMenuUnderlay* VMenu::BuildUnderlay(const VArray<VMenuElement*>& list, float marginX, float marginY)
{
    // The bounds start inside out, so the first element that grows them sets both corners.
    VVec2 min(10000.0f, 10000.0f);
    VVec2 max(-10000.0f, -10000.0f);
    for (const VMenuElement* element : list)
    {
        if (element != nullptr)
        {
            element->GrowBounds(min, max);
        }
    }
    auto* underlay = new VMenuUnderlay();
    // The panel is centred on the bounds, and the margin is added on both sides: elements from x =
    // 400 to 600 with a margin of 20 give an anchor at 500 and a width of 240.
    underlay->anchorX = (min.x + max.x) / 2.0f;
    underlay->anchorY = (min.y + max.y) / 2.0f;
    underlay->anchorMode = 0;
    underlay->Layout();
    underlay->width = (max.x - min.x) + 2.0f * marginX;
    underlay->height = (max.y - min.y) + 2.0f * marginY;
    // Laid out again because width and height changed after the first pass.
    underlay->Layout();
    underlays.Add(underlay);
    return underlay;
}

// An element's quad shows only if the element is also drawable, so showing the menu does not
// reveal invisible ones such as the click catcher.
void VMenu::SetVisible(bool show)
{
    for (VMenuElement* element : elements)
    {
        if (element != nullptr)
        {
            element->SetQuadVisible(show && element->IsDrawable());
        }
    }
    const VCoreApp* app = VCoreApp::GetStored();
    // When the application disallows menu visibility, the underlays keep their present state,
    // whether the call shows or hides.
    if (app == nullptr || app->AllowsMenuVisibility())
    {
        for (VMenuUnderlay* underlay : underlays)
        {
            underlay->SetQuadVisible(show);
        }
    }
}

void VMenu::NotifySelected()
{
    if (IsValidIndex(selected))
    {
        elements[static_cast<uint32_t>(selected)]->OnSelected();
    }
}

int32_t VMenu::IndexOf(const VMenuElement* element) const
{
    for (uint32_t i = 0; i < elements.count; ++i)
    {
        if (elements[i] == element)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

VMenuElement* VMenu::GetSelected() const
{
    return IsValidIndex(selected) ? elements[static_cast<uint32_t>(selected)] : nullptr;
}

// The tests run in order of precedence. An element that can neither be selected nor capture input
// has a fixed grey; next, everything but the active element is dimmed while one is active; only
// then do capture and selection decide. Input-capturing elements are green when active and red
// when not, with blue added while selected.
uint32_t VMenu::ElementColour(const VMenuElement* element) const
{
    const int32_t index = IndexOf(element);
    // The index check keeps an element outside this menu, whose index is -1, from matching a
    // selected or active value of -1.
    const bool isSelected = index >= 0 && index == selected;
    const bool isActive = index >= 0 && index == active;
    const bool otherActive = active >= 0 && active != index;
    const bool captures = element->CapturesInput();
    const bool selectable = element->IsSelectable();
    if (!selectable && !captures)
    {
        return element->IsDisabled() ? Rgb(64, 64, 64) : Rgb(192, 192, 192);
    }
    if (otherActive)
    {
        return Rgb(64, 64, 64);
    }
    if (captures)
    {
        if (isActive)
        {
            return isSelected ? Rgb(0, 255, 255) : Rgb(0, 255, 0);
        }
        return isSelected ? Rgb(255, 0, 255) : Rgb(255, 0, 0);
    }
    return isSelected ? Rgb(255, 255, 255) : Rgb(128, 128, 128);
}

// The index must be valid, since it is used unchecked; MoveSelection checks it or takes it from
// its own loop.
void VMenu::Select(int32_t index)
{
    selected = index;
    elements[static_cast<uint32_t>(index)]->OnSelected();
}

// Navigation first goes to the selected element if it adjusts along that axis, and otherwise moves
// the selection. Pointer input joins the same path, because HandlePointer turns presses on
// buttons, spinners and up-down elements into Accept and Nav commands sent through the manager.
// Codes not listed are ignored.
void VMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    // Read once on entry, so the cases below work with the element that was selected when the
    // command arrived.
    VMenuElement* current = GetSelected();
    switch (command.code)
    {
    case MenuCommand::NavUp:
    case MenuCommand::NavDown:
    {
        const int32_t dir = command.code == MenuCommand::NavUp ? kUp : kDown;
        if (current != nullptr && current->AdjustsVertically())
        {
            AdjustSelected(dir);
        }
        else
        {
            MoveSelection(dir);
        }
        break;
    }
    case MenuCommand::NavLeft:
    case MenuCommand::NavRight:
    {
        const int32_t dir = command.code == MenuCommand::NavLeft ? kLeft : kRight;
        if (current != nullptr && current->AdjustsHorizontally())
        {
            AdjustSelected(dir);
        }
        else
        {
            MoveSelection(dir);
        }
        break;
    }
    case MenuCommand::NavNext:
        MoveSelection(kNext);
        break;
    case MenuCommand::Accept:
        // Each pending silent accept swallows the sound of one Accept; the accept itself still
        // takes effect.
        if (silentAccepts > 0)
        {
            --silentAccepts;
        }
        else
        {
            PlaySound();
        }
        if (current != nullptr && current->CapturesInput())
        {
            // The element becomes active and pressed before Activated goes out, so whoever
            // receives it sees the new state. Released undoes both.
            active = selected;
            current->SetPressed(true);
            Send(MenuCommand::Activated);
        }
        break;
    case MenuCommand::Cancel:
        if (!cancelLocked)
        {
            if (VMenuMgr* menus = VMenuMgr::GetExisting())
            {
                menus->CloseMenu();
            }
        }
        break;
    case MenuCommand::Pointer:
        if (pointer != nullptr)
        {
            HandlePointer(*pointer);
        }
        break;
    case MenuCommand::Opened:
        // A selection made before opening is kept; only a menu without one starts at its first
        // element.
        if (selected == -1 && elements.count > 0)
        {
            selected = 0;
            NotifySelected();
        }
        SetVisible(true);
        break;
    case MenuCommand::Uncovered:
        SetVisible(true);
        break;
    case MenuCommand::Closed:
    case MenuCommand::Covered:
        SetVisible(false);
        break;
    case MenuCommand::Frame:
    {
        const VMenuMgr* menus = VMenuMgr::GetExisting();
        // Without a manager the tint is white, which leaves the state colours almost unchanged.
        const uint32_t tint = menus != nullptr ? menus->tint : 0xFFFFFFFFu;
        for (VMenuElement* element : elements)
        {
            if (element != nullptr)
            {
                element->Draw(Modulate(ElementColour(element), tint), 0xFFFFFFFFu, false);
            }
        }
        break;
    }
    case MenuCommand::Released:
        // Clearing active also ends the dimming of the other elements in ElementColour.
        if (IsValidIndex(active))
        {
            PlaySound();
            elements[static_cast<uint32_t>(active)]->SetPressed(false);
            active = -1;
        }
        break;
    default:
        break;
    }
}

// Handles one pointer step in three stages: finish a drag in progress, otherwise select and press
// what lies under the pointer, then move or release the selected element. The dragging member
// means that a drag began on a slider of this menu, while pointer.dragging only says that the
// button is held.
void VMenu::HandlePointer(const MenuPointerState& pointer)
{
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (const VCoreApp* app = VCoreApp::GetStored())
    {
        app->GetMenuPointerMapping(offsetX, offsetY, scaleX, scaleY);
    }
    // The offset is added before scaling: x = 100 with offset 20 and scale 0.5 gives 60. Movements
    // are differences, so the offset does not apply to them.
    const float x = (pointer.x + offsetX) * scaleX;
    const float y = (pointer.y + offsetY) * scaleY;
    const float dx = pointer.dx * scaleX;
    const float dy = pointer.dy * scaleY;
    VMenuElement* dragged = GetSelected();
    if (dragging && pointer.released)
    {
        // A drag ends on the element it moved, wherever the pointer is let go.
        if (dragged != nullptr && (dragged->AdjustsHorizontally() || dragged->AdjustsVertically()))
        {
            dragged->EndDrag();
        }
        dragging = false;
        return;
    }
    bool hit = false;
    // No hit test while the button is held, so a drag that passes over other elements does not
    // change the selection.
    if (!pointer.dragging)
    {
        for (uint32_t i = 0; i < elements.count; ++i)
        {
            VMenuElement* element = elements[i];
            // Edges count as inside, and the first match in list order wins.
            if (element == nullptr || !element->IsSelectable() || x < element->left ||
                x > element->left + element->width || y < element->top || y > element->top + element->height)
            {
                continue;
            }
            // Hovering alone selects. It happens before any command is sent, so that the command
            // finds this element selected.
            selected = static_cast<int32_t>(i);
            NotifySelected();
            if (pointer.pressed)
            {
                switch (element->kind)
                {
                case VMenuElement::kButton:
                    Send(MenuCommand::Accept);
                    break;
                case VMenuElement::kSpinner:
                    // The half that was pressed picks the direction: with left = 300 and width =
                    // 200, x = 390 lies before the middle at 400 and sends NavLeft.
                    Send(x < element->left + element->width / 2.0f ? MenuCommand::NavLeft : MenuCommand::NavRight);
                    break;
                case VMenuElement::kUpDown:
                    Send(y < element->top + element->height / 2.0f ? MenuCommand::NavUp : MenuCommand::NavDown);
                    break;
                case VMenuElement::kDragSlider:
                    // The knob goes to the pointer at once; later steps then move it by the
                    // pointer's travel through AdjustBy.
                    element->SetFromPointer(x);
                    dragging = true;
                    break;
                default:
                    break;
                }
            }
            hit = true;
            break;
        }
    }
    VMenuElement* current = GetSelected();
    const bool adjusts =
        current != nullptr && (current->AdjustsHorizontally() || current->AdjustsVertically());
    // The squared length is compared, so movement must exceed 0.001 in total. An element that
    // adjusts along both axes follows the horizontal one.
    if (!hit && pointer.dragging && dx * dx + dy * dy + pointer.dz * pointer.dz > 0.000001f && adjusts && dragging)
    {
        current->AdjustBy(current->AdjustsHorizontally() ? dx : dy);
        return;
    }
    if (pointer.released)
    {
        if (adjusts)
        {
            current->EndDrag();
        }
        dragging = false;
    }
}

// An explicit neighbour takes precedence; otherwise the nearest selectable element in the
// direction is chosen, and if there is none, the farthest one on the opposite side, which gives
// the wrap-around. With nothing selected there is no starting point and nothing happens.
void VMenu::MoveSelection(int32_t dir)
{
    VMenuElement* current = GetSelected();
    if (current == nullptr)
    {
        return;
    }
    // Left and right belong to a spinner's value, so they never leave it.
    if ((dir == kLeft || dir == kRight) && current->kind == VMenuElement::kSpinner)
    {
        return;
    }
    // The order must match kUp to kNext, since dir is the index.
    const int32_t neighbours[5] = {current->neighbourUp, current->neighbourDown, current->neighbourLeft,
                                   current->neighbourRight, current->neighbourNext};
    if (dir >= 0 && dir < 5 && neighbours[dir] >= 0)
    {
        PlaySound();
        if (IsValidIndex(neighbours[dir]))
        {
            Select(neighbours[dir]);
        }
        return;
    }
    int32_t ahead = -1;
    float aheadDistance = 0.0f;
    int32_t behind = -1;
    float behindDistance = 0.0f;
    for (uint32_t i = 0; i < elements.count; ++i)
    {
        const VMenuElement* element = elements[i];
        if (static_cast<int32_t>(i) == selected || element == nullptr || !element->IsSelectable())
        {
            continue;
        }
        // d is positive for elements lying in the direction of travel and negative for those
        // behind.
        float d = 0.0f;
        switch (dir)
        {
        case kUp: d = current->anchorY - element->anchorY; break;
        case kDown: d = element->anchorY - current->anchorY; break;
        case kLeft: d = current->anchorX - element->anchorX; break;
        case kRight: d = element->anchorX - current->anchorX; break;
        // Uses list positions instead of coordinates; the factor 100 lifts a step of one above the
        // threshold of 1. From index 4 of 5, index 0 gives -400 and index 3 gives -100, so the
        // wrap goes to index 0.
        case kNext: d = static_cast<float>(static_cast<int32_t>(i) - selected) * 100.0f; break;
        default: return;
        }
        // Elements within 1 unit count as being on the same row or column and are passed over in
        // both directions.
        if (d > 1.0f && (ahead < 0 || d < aheadDistance))
        {
            ahead = static_cast<int32_t>(i);
            aheadDistance = d;
        }
        else if (d < -1.0f && (behind < 0 || -d > behindDistance))
        {
            behind = static_cast<int32_t>(i);
            behindDistance = -d;
        }
    }
    const int32_t chosen = ahead >= 0 ? ahead : behind;
    if (chosen >= 0)
    {
        PlaySound();
        Select(chosen);
    }
}

// Up and left step by -1, down and right by +1. kNext adjusts nothing.
void VMenu::AdjustSelected(int32_t dir)
{
    VMenuElement* current = GetSelected();
    if (current == nullptr || !(current->AdjustsHorizontally() || current->AdjustsVertically()))
    {
        return;
    }
    if (dir == kUp || dir == kLeft)
    {
        current->Adjust(-1);
    }
    else if (dir == kDown || dir == kRight)
    {
        current->Adjust(1);
    }
}
