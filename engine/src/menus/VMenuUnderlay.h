// VMenuUnderlay: a nine-slice panel behind a group of menu elements, drawn
// through its own instance of the shared underlay quad, whose parameters it
// answers ("wvpMat", "elemTex", "AspectRatio", "CornerScale").
#pragma once

#include "renderer/VParamProvider.h"

#include <cstdint>

class VMeshInstance;

class VMenuUnderlay : public VParamProvider
{
public:
    VMenuUnderlay();
    ~VMenuUnderlay() override;
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
    // Places the rectangle from the anchor and the current size, floored.
    virtual void Layout();

    void SetQuadVisible(bool show);
    bool IsQuadVisible() const;
    static int32_t GetLivingCount();

    float anchorX = 0.0f;
    float anchorY = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int32_t anchorMode = 0;

private:
    VMeshInstance* quad = nullptr;
};
