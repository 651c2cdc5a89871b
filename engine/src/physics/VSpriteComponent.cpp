// VSpriteComponent: the sprite's draw entry, its subpalette and the sprite
// shader's per-instance parameters.
#include "physics/VSpriteComponent.h"

#include "entities/ComponentRegistry.h"
#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptWorldHooks.h"
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "foundation/TextUtils.h"
#include "foundation/VCoreApp.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "renderer/EffectMatrix.h"
#include "renderer/Subpalettes.h"
#include "renderer/VCamera.h"
#include "renderer/VEffectParam.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VNesPalette.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VTextureInstance.h"
#include "shell/VBaseGame.h"

namespace
{
// Builds a sprite's draw entry from its node and answers the sprite shader's parameters for it.
// Load creates the entry and ties it to a render group, to the entity's renderable component and
// back to this component; ReleaseDrawInstance undoes those ties before deleting it. The setters
// store subpalette names, and ResolveSubpalette turns them into the colours that Provide hands
// out. Matrices and mirroring come from sibling components that are looked up once and kept.
// Register installs the hooks through which attachments and scripts change subpalettes.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

HashedString EmptyName()
{
    static const HashedString empty = Id("");
    return empty;
}

bool IsUnset(HashedString name)
{
    return name.IsNone() || name == EmptyName();
}

// Null when no game is stored or the stored app is of another class; Load checks for that before
// each use.
VBaseGame* StoredGame()
{
    return dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
}

// A plain read of the component map: no alias is entered, so it is safe
// while the entity deletes its components (deleted ones read as null).
VRenderableComponent* RenderableOf(VEntity* entity)
{
    if (entity == nullptr)
    {
        return nullptr;
    }
    for (auto it = entity->GetComponents().Begin(); it.IsValid(); it.Next())
    {
        VComponent* component = it.node->value;
        if (component != nullptr && component->IsA(VRenderableComponent::StaticTypeId()))
        {
            return static_cast<VRenderableComponent*>(component);
        }
    }
    return nullptr;
}

// Unpacks the attachment's flags for PassSubpalettes; the order matters, with the attached entity
// first and its base second.
void AttachmentStep(VEntity* self, VEntity* base, const VAttachmentComponent& attachment)
{
    VSpriteComponent::PassSubpalettes(self, base, attachment.Transmit, attachment.InheritSubpalette,
                                      attachment.OverrideOnly);
}

// A handle that does not cast to a sprite is ignored.
void ScriptSetSubpalette(Handle object, HashedString name, bool isOverride)
{
    VSpriteComponent* sprite = ObjectCast<VSpriteComponent>(object);
    if (sprite == nullptr)
    {
        return;
    }
    if (isOverride)
    {
        sprite->SetSubpaletteOverride(name);
    }
    else
    {
        sprite->SetSubpaletteName(name);
    }
}

VMatrix IdentityMatrix()
{
    VMatrix m;
    return VMatrix::Identity(m);
}

// Opaque magenta is sent when no palette instance exists, so the binding still gets a value.
void SetColour(VEffectParam* binding, uint32_t code)
{
    float rgba[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    if (VNesPalette* palette = VNesPalette::GetInstance())
    {
        palette->GetColorFloat(code, rgba);
    }
    binding->SetVector(platform::Vector4{rgba[0], rgba[1], rgba[2], rgba[3]});
}
} // namespace

// One set of hooks serves all sprites. The reference is writable, so the animation side installs
// itself by assigning to it.
VSpriteComponent::AnimationHooks& VSpriteComponent::GetAnimationHooks()
{
    static AnimationHooks hooks;
    return hooks;
}

VSpriteComponent::VSpriteComponent() : templateName(Id("SpriteTemplate")), materialName(Id("SpriteMat"))
{
}

VSpriteComponent::~VSpriteComponent()
{
    ReleaseDrawInstance();
}

// Also runs at the start of a reload and from the destructor, so it must cope with having no
// entry, no renderer and no owner. The entry is unhooked from everything that points at it before
// the delete.
void VSpriteComponent::ReleaseDrawInstance()
{
    VTextureInstance* instance = drawInstance;
    if (instance == nullptr)
    {
        return;
    }
    drawInstance = nullptr;
    // The watcher is the address of drawInstance. That pointer is already cleared, so the entry
    // has no more need to write to it.
    instance->SetWatcher(nullptr);
    instance->SetNext(nullptr);
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        renderer->RemoveFromAllRenderGroups(instance);
    }
    // RenderableOf is used because the owner may be in the middle of deleting its components, this
    // sprite among them.
    if (VRenderableComponent* renderables = RenderableOf(owner))
    {
        auto* entry = renderables->Renderables.Find(HashedString());
        // Erases the slot only while it still holds this entry; another entry stored under the
        // none id stays in place.
        if (entry != nullptr && entry->value == instance)
        {
            renderables->Renderables.Erase(HashedString());
        }
    }
    delete instance;
}

void VSpriteComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString noPaletteKey = Id("NoPalette");
    static const HashedString nameKey = Id("Name");
    static const HashedString sheetKey = Id("Sheet");
    static const HashedString materialKey = Id("SpriteMaterial");
    static const HashedString templateKey = Id("SpriteTemplate");
    static const HashedString groupKey = Id("Group");
    static const HashedString subpaletteKey = Id("Subpalette");
    static const HashedString savedName = Id("MySubpaletteName");
    static const HashedString savedOverride = Id("MySubpaletteOverrideName");

    // Must be read before the texture is loaded below, because it decides whether a palette
    // callback is passed.
    if (node.HasValue(noPaletteKey))
    {
        noPalette = ParseBool(node.GetValue(noPaletteKey).GetText());
    }
    const VString& name = node.GetValue(nameKey);
    const VString& sheet = node.GetValue(sheetKey);
    if (node.HasValue(materialKey))
    {
        materialName = node.GetValue(materialKey).ToHashedId();
    }
    if (node.HasValue(templateKey))
    {
        templateName = node.GetValue(templateKey).ToHashedId();
    }
    // Both texts are needed to build an entry. A node with only one of them leaves the present
    // entry as it is, though the other keys are still applied.
    if (!sheet.IsEmpty() && !name.IsEmpty())
    {
        ReleaseDrawInstance();
        VBaseGame* game = StoredGame();
        VRenderableInterface* shared =
            game != nullptr ? dynamic_cast<VRenderableInterface*>(game->FindSpriteTemplate(templateName))
                            : nullptr;
        auto* instance = new VTextureInstance(shared);
        instance->material = game != nullptr ? game->FindSpriteMaterial(materialName) : nullptr;
        // Makes this component the entry's next provider, which is how shader parameters reach
        // Provide.
        instance->SetNext(this);
        drawInstance = instance;
        // The renderable component may delete the entry first; the watcher then clears
        // drawInstance, so ReleaseDrawInstance finds null and does not delete it twice.
        instance->SetWatcher(&drawInstance);

        // The game's sprite group is the default and a "Group" value replaces it. If the result is
        // the none id, the entry joins no group here.
        HashedString group = game != nullptr ? game->GetSpriteGroupName() : HashedString();
        if (node.HasValue(groupKey))
        {
            group = node.GetValue(groupKey).ToHashedId();
        }
        if (VRenderer* renderer = VRenderer::GetExisting(); renderer != nullptr && !group.IsNone())
        {
            renderer->GetOrCreateRenderGroup(group)->Add(instance);
        }
        // The renderable component owns the entry and shows and hides it
        // with the entity; one is added so that something always does.
        VRenderableComponent* renderables = owner != nullptr ? RenderableOf(owner) : nullptr;
        if (renderables == nullptr && owner != nullptr)
        {
            renderables = owner->GetOrAddComponent<VRenderableComponent>();
        }
        if (renderables != nullptr)
        {
            // The new entry takes over the visibility kept by the renderable component, so a
            // reload does not reset it.
            instance->visible = renderables->bPreservedVis;
            // ReleaseDrawInstance looks under this same none id, so the two keys must stay alike.
            renderables->Renderables.Set(HashedString(), instance);
        }
        // Without a palette no key-colour callback is passed, which goes with the fixed colours
        // Provide answers in that mode.
        instance->LoadTexture(sheet.GetText(), name.ToHashedId(), noPalette ? nullptr : &SetKeyPaletteColors);
    }
    if (node.HasValue(subpaletteKey))
    {
        const VString& text = node.GetValue(subpaletteKey);
        subpaletteName = text.IsEmpty() ? HashedString() : text.ToHashedId();
    }
    // Read after "Subpalette", so a saved name wins over the one given there.
    EZNodeReadHashedString(node, savedName, subpaletteName);
    EZNodeReadHashedString(node, savedOverride, subpaletteOverride);
    // Forces a fresh lookup at the next need. The colours are not resolved here; PostSpawn does
    // that once the names are in.
    mSiblingsKnown = false;
}

void VSpriteComponent::PostSpawn(Handle, bool)
{
    ResolveSubpalette();
    RefreshSiblings();
}

HashedString VSpriteComponent::GetDataName() const
{
    static const HashedString name = Id("Sprite");
    return name;
}

// Writes only the two names, under the keys Load reads. Sheet, sprite name, material and group are
// not written and have to come from the node again.
void VSpriteComponent::Save(EZNode& node, VArray<VString>&)
{
    static const HashedString savedName = Id("MySubpaletteName");
    static const HashedString savedOverride = Id("MySubpaletteOverrideName");
    EZNodeWriteHashedString(node, savedName, subpaletteName);
    EZNodeWriteHashedString(node, savedOverride, subpaletteOverride);
}

void VSpriteComponent::ResolveSubpalette()
{
    // Only one key is tried. With name A and override B, B is looked up; if the table lacks B, the
    // previous colours stay and A is not tried.
    const HashedString key = IsUnset(subpaletteOverride) ? subpaletteName : subpaletteOverride;
    if (const auto* found = GetSubpaletteTable().Find(key))
    {
        for (int i = 0; i < 3; ++i)
        {
            subpaletteColours[i] = found->value.colors[i];
        }
    }
}

void VSpriteComponent::SetSubpaletteName(HashedString name)
{
    subpaletteName = name;
    ResolveSubpalette();
}

// Passing an unset name drops the override, and the colours of subpaletteName come back if the
// table holds it.
void VSpriteComponent::SetSubpaletteOverride(HashedString name)
{
    subpaletteOverride = name;
    ResolveSubpalette();
}

void VSpriteComponent::RefreshSiblings()
{
    // Set even when lookups give null, so a missing sibling is not searched for on each parameter.
    // A sibling added later stays unseen until this runs again.
    mSiblingsKnown = true;
    mSpatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    mCamera = owner != nullptr ? owner->GetComponent<VCameraComponent>() : nullptr;
    mFacing = owner != nullptr ? owner->GetComponent<VFacingComponent>() : nullptr;
    const AnimationHooks& hooks = GetAnimationHooks();
    mAnimation = owner != nullptr && hooks.Find != nullptr ? hooks.Find(owner) : nullptr;
}

void VSpriteComponent::EnsureSiblings()
{
    if (!mSiblingsKnown)
    {
        RefreshSiblings();
    }
}

VMatrix VSpriteComponent::BuildWvp()
{
    EnsureSiblings();
    VMatrix out = IdentityMatrix();
    // All three are needed; a sprite without an animation component gets the identity even if it
    // has a position and a camera.
    if (mSpatial == nullptr || mCamera == nullptr || mAnimation == nullptr)
    {
        return out;
    }
    const AnimationHooks& hooks = GetAnimationHooks();
    const VMatrix frame = hooks.FrameMatrix != nullptr ? hooks.FrameMatrix(mAnimation) : IdentityMatrix();
    const VCamera* camera = mCamera->Camera;
    VMatrix world;
    // Without a camera object the world matrix is built against an eye position of 0, 0.
    mSpatial->BuildWorldMatrix(world, camera != nullptr ? camera->eye.x : 0.0f,
                               camera != nullptr ? camera->eye.y : 0.0f);
    // The order counts: the frame matrix applies first, then the world matrix, then the
    // view-projection.
    VMatrix::Multiply(out, frame, world);
    const VMatrix viewProjection = mCamera->BuildViewProjection();
    // The product is written over its own left operand, so Multiply must keep accepting the same
    // matrix as input and output.
    VMatrix::Multiply(out, out, viewProjection);
    return out;
}

VMatrix VSpriteComponent::BuildUv()
{
    EnsureSiblings();
    const AnimationHooks& hooks = GetAnimationHooks();
    if (mAnimation == nullptr || hooks.FrameTransform == nullptr)
    {
        return IdentityMatrix();
    }
    return hooks.FrameTransform(mAnimation);
}

// True means the parameter was set here. Names this component does not know, and a null binding,
// go on to the base provider.
bool VSpriteComponent::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString colourR = Id("SubPalColorR");
    static const HashedString colourG = Id("SubPalColorG");
    static const HashedString colourB = Id("SubPalColorB");
    static const HashedString mirror = Id("bMirror");
    static const HashedString wvp = Id("wvpMat");
    static const HashedString uv = Id("uvMat");
    if (binding == nullptr)
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    const HashedString name = binding->name;
    // The order must match subpaletteColours, since the same index picks the name and the colour.
    const HashedString colours[3] = {colourR, colourG, colourB};
    for (int i = 0; i < 3; ++i)
    {
        if (name == colours[i])
        {
            // Each channel gets its own pure colour: R is (1,0,0,1), G is (0,1,0,1) and B is
            // (0,0,1,1), whatever the subpalette says.
            if (noPalette)
            {
                binding->SetVector(platform::Vector4{i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f,
                                                     i == 2 ? 1.0f : 0.0f, 1.0f});
            }
            else
            {
                SetColour(binding, subpaletteColours[i]);
            }
            return true;
        }
    }
    if (name == mirror)
    {
        // A parameter can be asked for before PostSpawn or straight after a reload, when the
        // siblings are not yet known.
        EnsureSiblings();
        binding->SetFloat(mFacing != nullptr && mFacing->IsMirrored() ? 1.0f : 0.0f);
        return true;
    }
    if (name == wvp)
    {
        SetEffectMatrix(binding, BuildWvp());
        return true;
    }
    if (name == uv)
    {
        SetEffectMatrix(binding, BuildUv());
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}

void VSpriteComponent::PassSubpalettes(VEntity* self, VEntity* base, bool transmit, bool inherit,
                                       bool overrideOnly)
{
    VSpriteComponent* mine = self != nullptr ? self->GetComponent<VSpriteComponent>() : nullptr;
    VSpriteComponent* theirs = base != nullptr ? base->GetComponent<VSpriteComponent>() : nullptr;
    if (mine == nullptr || theirs == nullptr)
    {
        return;
    }
    // Transmit wins when both flags are set, and overrideOnly has no effect on it: the base
    // receives both the name and the override.
    if (transmit)
    {
        theirs->SetSubpaletteName(mine->subpaletteName);
        theirs->SetSubpaletteOverride(mine->subpaletteOverride);
    }
    else if (inherit)
    {
        // With overrideOnly this sprite keeps its own name. If the base has no override, this
        // one's override is cleared too and its own name decides the colours again.
        if (!overrideOnly)
        {
            mine->SetSubpaletteName(theirs->subpaletteName);
        }
        mine->SetSubpaletteOverride(theirs->subpaletteOverride);
    }
}

void VSpriteComponent::Register()
{
    RegisterComponentClass<VSpriteComponent>();
    VAttachmentComponent::GetSubpaletteHook() = &AttachmentStep;
    GetScriptWorldHooks().SetSubpalette = &ScriptSetSubpalette;
}
