// VMenuConfigSlider: a slider bound to a configuration variable, with a label
// on its left, its value on its right and an optional shared hint line.
//
// Every move of the knob formats the value twice: for the value label and
// for the variable, which is set from that text at once (its change callback
// runs). The formats hold one floating-point conversion; anything else is
// replaced by "%.2f". A slider without travel writes nothing.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"
#include "menus/VMenuSlider.h"

class VMenuLabel;

class VMenuConfigSlider : public VMenuSlider
{
public:
    static constexpr int32_t kMaxValueText = 15;

    VMenuConfigSlider();
    ~VMenuConfigSlider() override;

    void OnSelected() override;
    void SnapKnob(int32_t mode) override;

    void SetLabel(const VString& value);
    // Backslash-n sequences become line breaks.
    void SetDescription(const VString& value);

    // The value in the format, at most 15 characters; a format that is not
    // one floating-point conversion gives "%.2f".
    static VString FormatValue(const VString& format, float v);

    VMenuLabel* labelElement = nullptr;
    VMenuLabel* valueElement = nullptr;
    VMenuElement* hintElement = nullptr;
    VString labelText;
    VString description;
    VString displayFormat;
    VString storeFormat;
    HashedString section;
    HashedString key;
};
