// A renderer on the null device with the engine's render-path words and a
// builder for render-path trees.
#pragma once

#include "RenderPathTree.h"
#include "RendererFixture.h"

#include "foundation/EZNode.h"
#include "renderer/RenderPath.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderPass_Clear.h"
#include "renderer/VRenderPass_DrawGroups.h"
#include "renderer/VRenderPass_SetTarget.h"
#include "renderer/VRenderPass_SetViewport.h"
#include "renderer/VRenderTarget.h"

class RenderPathFixture : public RendererFixture
{
protected:
    using Keys = pathtree::Keys;

    void SetUp() override
    {
        RendererFixture::SetUp();
        ResetAutoPassNames();
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
        root.SetName(HashedString::FromText("root"));
    }

    static EZNode& Add(EZNode& parent, const char* word, Keys keys = {}) { return pathtree::Add(parent, word, keys); }

    static HashedString Id(const char* text) { return pathtree::Id(text); }

    // Dev Error lines logged since the last TakeLog.
    int DevErrors()
    {
        int count = 0;
        for (const std::string& line : TakeLog())
        {
            count += line.rfind("Dev Error: ", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    EZNode root;
};
