// LogoLayer: one picture layer of a logo screen, a unit quad with its own
// material in a render group of the render path (drawn nowhere when the
// path lacks the group). The screen's own provider is linked behind the
// material and behind the quad, so the names the material does not answer,
// and those an effect asks of the drawn object, reach the screen.
// The layer owns its quad and material until Release.
#pragma once

#include "foundation/HashedString.h"

class VMaterialInterface;
class VMeshRenderable;
class VParamProvider;

class LogoLayer
{
public:
    LogoLayer() = default;
    ~LogoLayer();
    LogoLayer(const LogoLayer&) = delete;
    LogoLayer& operator=(const LogoLayer&) = delete;

    // Takes the material; a layer made before is released first.
    void Make(VMaterialInterface* material, VParamProvider* screen, const char* group);
    // Out of every group, material deleted, geometry released, quad deleted.
    void Release();

    VMeshRenderable* GetQuad() const { return mQuad; }
    VMaterialInterface* GetMaterial() const { return mMaterial; }

private:
    VMeshRenderable* mQuad = nullptr;
    VMaterialInterface* mMaterial = nullptr;
};
