// VMenuClickCatcher: an invisible button over the whole menu screen, so a
// pointer press anywhere accepts it (when no selectable element comes first).
#pragma once

#include "menus/VMenuElement.h"

class VMenuClickCatcher : public VMenuElement
{
public:
    VMenuClickCatcher();
    ~VMenuClickCatcher() override;
    void SetText(const VString&) override {}
    void Draw(uint32_t, uint32_t, bool) override {}
    bool IsDrawable() const override { return false; }
    void MeasureText(float& outWidth, float& outHeight, float atScale) const override;
};
