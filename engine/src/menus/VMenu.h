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

    int32_t refCount = 0;
};
