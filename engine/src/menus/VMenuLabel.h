// VMenuLabel: menu text that is never selected; drawn in the label colour.
#pragma once

#include "menus/VMenuElement.h"

class VMenuLabel : public VMenuElement
{
public:
    VMenuLabel();
    ~VMenuLabel() override;
    bool IsDisabled() const override { return false; }
    bool IsSelectable() const override { return false; }
};
