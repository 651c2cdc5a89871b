// VMenu: base of every menu. A menu handed to the menu manager belongs to it
// and is deleted by it.
#pragma once

#include <cstdint>

class VMenu
{
public:
    VMenu() = default;
    VMenu(const VMenu&) = delete;
    VMenu& operator=(const VMenu&) = delete;
    virtual ~VMenu();

    // The opener takes one reference before handing the menu over.
    void AddRef() { ++refCount; }

    // Hooks of the GUI materials: the menu may change the horizontal offset
    // it is drawn at and supply a vertical one; the title may sit lower.
    virtual float AdjustXOffset(float offset) const { return offset; }
    virtual float GetYOffset() const { return 0.0f; }
    virtual float GetTitleYOffset() const { return 0.0f; }

    int32_t refCount = 0;
};
