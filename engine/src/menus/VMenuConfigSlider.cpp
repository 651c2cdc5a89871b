// Configuration sliders.
#include "menus/VMenuConfigSlider.h"

#include "foundation/VConfigVarMgr.h"
#include "menus/VMenuLabel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// One conversion of a float ([flags][width][.precision] then f, e or g);
// "%%" may appear anywhere.
bool IsOneFloatFormat(const char* text, int32_t length)
{
    // Counts the real conversions: "%.0f%%" has one and passes, while "%d", a lone "%" at the end,
    // or two conversions fail. Length modifiers and "*" fail too, as snprintf would then expect
    // other arguments.
    int32_t conversions = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        if (text[i] != '%')
        {
            continue;
        }
        ++i;
        if (i < length && text[i] == '%')
        {
            continue;
        }
        while (i < length && std::strchr("-+ #0", text[i]) != nullptr)
        {
            ++i;
        }
        for (int32_t digits = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        {
            // Width and precision are limited to two digits each.
            if (++digits > 2)
            {
                return false;
            }
        }
        if (i < length && text[i] == '.')
        {
            ++i;
            for (int32_t digits = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
            {
                if (++digits > 2)
                {
                    return false;
                }
            }
        }
        if (i >= length || std::strchr("fFeEgG", text[i]) == nullptr)
        {
            return false;
        }
        ++conversions;
    }
    return conversions == 1;
}
} // namespace

VMenuConfigSlider::VMenuConfigSlider() = default;
VMenuConfigSlider::~VMenuConfigSlider() = default;

VString VMenuConfigSlider::FormatValue(const VString& format, float v)
{
    // The length comparison rules out embedded zero characters, which strchr would match as the
    // terminator of its own list.
    const bool usable = format.GetText() != nullptr &&
                        static_cast<int32_t>(std::strlen(format.GetText())) == format.GetLength() &&
                        IsOneFloatFormat(format.GetText(), format.GetLength());
    char out[kMaxValueText + 1] = {};
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
    // snprintf cuts the text at 15 characters and always terminates it.
    std::snprintf(out, sizeof out, usable ? format.GetText() : "%.2f", static_cast<double>(v));
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    return VString(out);
}

void VMenuConfigSlider::OnSelected()
{
    if (hintElement != nullptr)
    {
        hintElement->SetText(description);
    }
}

// The text is kept even without a label element, so it can be set before one is attached.
void VMenuConfigSlider::SetLabel(const VString& value)
{
    labelText = value;
    if (labelElement != nullptr)
    {
        labelElement->SetText(labelText);
    }
}

// Only stores the text; the hint line changes at the next OnSelected.
void VMenuConfigSlider::SetDescription(const VString& value)
{
    description = value.UnescapeNewlines();
}

// The base class places the knob first, so GetValue below reads the new position. The label is
// refreshed in any case, the variable only when the value means something.
void VMenuConfigSlider::SnapKnob(int32_t mode)
{
    VMenuSlider::SnapKnob(mode);
    const float v = GetValue();
    if (valueElement != nullptr)
    {
        valueElement->SetText(FormatValue(displayFormat, v));
    }
    // Without travel the knob says nothing about a value: keep the variable.
    if (!HasTravel() || !std::isfinite(v) || key.IsNone())
    {
        return;
    }
    if (VConfigVarMgr* config = VConfigVarMgr::GetInstance())
    {
        // The variable receives the rounded text, not the exact value: with "%.2f", 0.333 is
        // stored as 0.33.
        const VString stored = FormatValue(storeFormat, v);
        config->ParseValue(section, key, stored.GetText());
    }
}
