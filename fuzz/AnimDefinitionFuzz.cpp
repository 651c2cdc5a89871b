// Fuzz target: "Anim" elements (as XML, definition and saved state alike)
// loaded into an anim component beside a sprite with a sheet, played,
// stopped and stepped through their frames with their attachments, drawn,
// saved and loaded again.
#include "behaviours/AnimRegistration.h"
#include "behaviours/VAnimComponent.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpriteComponent.h"
#include "renderer/VTextureMgr.h"

#include "ExactCopy.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
// Accepts the wanted element either as the root itself or as a child of the root, so an input
// needs no wrapper around it. The result refers into the caller's tree, or to whatever FindChild
// returns, so root must outlive it.
const EZNode& Element(const EZNode& root, const char* name)
{
    const HashedString id = HashedString::FromText(name);
    return root.GetName() == id ? root : root.FindChild(0, id);
}

// Gives the entity its companion components and a loaded sprite before the anim component is
// added, so that a later Load and Exercise find them in place. The caller's entity owns the
// returned component.
VAnimComponent* MakeAnimated(VEntity& entity, bool mirrored)
{
    // The texture manager is shared by all runs in the process, so the blank sheet is requested
    // only on the first one.
    static bool sheet = false;
    if (!sheet)
    {
        sheet = true;
        VTextureMgr::GetInstance()->GetBlankTexture(64, 48, HashedString::FromText("FuzzSheet"));
    }
    entity.GetOrAddComponent<VSpatialComponent>();
    entity.GetOrAddComponent<VBasingComponent>();
    entity.GetOrAddComponent<VCollisionComponent>();
    entity.GetOrAddComponent<VFacingComponent>()->Facing =
        mirrored ? VFacingComponent::kLeft : VFacingComponent::kRight;
    EZNode sprite;
    sprite.SetText(HashedString::FromText("Name"), "FuzzSheet");
    sprite.SetText(HashedString::FromText("Sheet"), "fuzz_sheet.bmp");
    VArray<VString> strings;
    entity.GetOrAddComponent<VSpriteComponent>()->Load(sprite, strings, false);
    return entity.GetOrAddComponent<VAnimComponent>();
}

// Runs 48 steps over whatever sequences were loaded. Odd steps change playback through the switch,
// even steps only advance it, and every step then updates and queries the current frame.
void Exercise(VAnimComponent* anim)
{
    float x = 0.0f;
    float y = 0.0f;
    for (int i = 0; i < 48; ++i)
    {
        const uint32_t n = anim->Sequences.count;
        // The count is read afresh at each step, and the test for zero keeps the modulo from
        // dividing by zero; a definition without sequences is exercised with an empty name.
        const HashedString name =
            n != 0 ? anim->Sequences[static_cast<uint32_t>(i) % n]->Name : HashedString();
        switch (i % 8)
        {
            case 1:
                anim->PlaySequence(name, i % 3 == 0, static_cast<float>(i % 4) - 1.0f);
                break;
            case 3:
                anim->StopSequence(name, i % 2 == 0);
                break;
            case 5:
                anim->StopAllAndPlay(name, i % 3 == 1);
                break;
            case 7:
                anim->StopAllSequences(i % 2 == 1);
                break;
            default:
                break;
        }
        // Steps run from 0 to 0.28, so an update by no time at all is covered too.
        anim->Update(static_cast<float>(i % 5) * 0.07f);
        anim->GetFrameMatrix();
        anim->GetFrameTransform();
        anim->GetFrameAttachPoint(name, x, y);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    RegisterAnimComponents();
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);
    const EZNode& animNode = Element(root, "Anim");
    EZNode state;
    VArray<VString> strings;
    {
        // The block destroys this entity before the second one is built; only state and strings
        // carry over.
        VEntity entity;
        // The parity of the size picks the facing, and the second entity gets the opposite: a size
        // of 10 mirrors this one and not the next.
        VAnimComponent* anim = MakeAnimated(entity, size % 2 == 0);
        anim->Load(animNode, strings, false);
        Exercise(anim);
        anim->Save(state, strings);
    }
    {
        // The saved state, and the element itself taken as saved state.
        VEntity entity;
        VAnimComponent* anim = MakeAnimated(entity, size % 2 == 1);
        anim->Load(animNode, strings, false);
        // Saved state goes on top of a loaded definition, so the definition has to be loaded
        // first. The raw element then follows as saved state, which reaches forms that Save would
        // not produce.
        anim->Load(state, strings, true);
        anim->Load(animNode, strings, true);
        Exercise(anim);
    }
    return 0;
}
