// A logo screen's picture layer.
#include "game/flow/LogoLayer.h"

#include "renderer/MeshBuilders.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"

LogoLayer::~LogoLayer()
{
    Release();
}

void LogoLayer::Make(VMaterialInterface* material, VParamProvider* screen, const char* group)
{
    Release();
    mMaterial = material;
    mQuad = new VMeshRenderable(nullptr, nullptr);
    BuildUnitQuad(mQuad);
    mQuad->material = material;
    if (material != nullptr && screen != nullptr)
    {
        // Refused when it would close a loop; the material then answers alone.
        material->SetNext(screen);
    }
    // Values of the drawn object's own scope reach the screen the same way.
    mQuad->SetNext(screen);
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        if (VRenderGroup* found = renderer->FindRenderGroup(HashedString::FromText(group)))
        {
            found->Add(mQuad);
        }
    }
}

void LogoLayer::Release()
{
    if (mQuad != nullptr)
    {
        if (VRenderer* renderer = VRenderer::GetExisting())
        {
            renderer->RemoveFromAllRenderGroups(mQuad);
        }
        mQuad->material = nullptr;
        mQuad->ReleaseGeometry();
        delete mQuad;
        mQuad = nullptr;
    }
    delete mMaterial;
    mMaterial = nullptr;
}
