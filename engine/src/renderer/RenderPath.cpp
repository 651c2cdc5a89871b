// Render-path documents: the element hooks, the engine's words and the
// merge into the renderer's pass tree.
#include "renderer/RenderPath.h"

#include "foundation/EZNode.h"
#include "foundation/TempStringPool.h"
#include "foundation/TextUtils.h"
#include "foundation/VArray.h"
#include "foundation/VColor.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VLog.h"
#include "foundation/VString.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderPass_Clear.h"
#include "renderer/VRenderPass_DrawGroups.h"
#include "renderer/VRenderPass_SetTarget.h"
#include "renderer/VRenderPass_SetViewport.h"
#include "renderer/VRenderTarget.h"
#include "renderer/VRenderer.h"
#include "renderer/VScreenRelativeRenderTarget.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// Turns a tree of document nodes into passes, groups and render targets and links them into the
// renderer. The walk goes depth first: a node's own object is made before those of its children,
// and the children's objects are attached to it once they all exist. Passes left without a parent
// go under the root pass unless an anchor has already placed them. Passes are fetched or created
// by name, so a later document can change and extend what an earlier one built. The hook list must
// be filled before loading, since with no hooks no node yields an object.
VArray<RenderPathHook> gHooks;
// Shared by all kinds of pass and carried over from one document to the next, so unnamed passes of
// two documents get different names until ResetAutoPassNames runs.
uint32_t gAutoPassCounter = 0;

void DevError(const std::string& text)
{
    VLog::Log("Dev Error: " + text);
}

// Names in messages come from the document: shown as text, never as a format.
std::string NameText(HashedString name)
{
    const char* text = name.GetText();
    return text != nullptr ? std::string(text) : FormatTemp("#%08x", name.GetId());
}

HashedString Key(const char* text)
{
    return HashedString::FromText(text);
}

bool HasKey(const EZNode& element, const char* key)
{
    return element.HasValue(Key(key));
}

const VString& Value(const EZNode& element, const char* key)
{
    return element.GetValue(Key(key));
}

// An empty Name counts as a missing one. With automatic set, a missing name is replaced by a
// generated one, so that unnamed passes don't all resolve to the same pass; without it the result
// is None.
HashedString NameOf(const EZNode& element, bool automatic)
{
    const VString& text = Value(element, "Name");
    if (text.GetLength() > 0)
    {
        return HashedString::FromText(text.GetText());
    }
    if (!automatic)
    {
        return HashedString::None();
    }
    // The counter is written as eight hex digits and then advanced: the first unnamed pass ends in
    // 00000000, the eleventh in 0000000a.
    return HashedString::FromText(FormatTemp("__VOST_AUTO_PASS_%08x", gAutoPassCounter++));
}

// An absent key leaves the flag alone, so a document that mentions an existing pass or group
// without "Visible" keeps its current state.
void ApplyVisible(const EZNode& element, bool& visible)
{
    if (HasKey(element, "Visible"))
    {
        visible = Value(element, "Visible").ToBool();
    }
}

void ApplyFloat(const EZNode& element, const char* key, float& out)
{
    if (HasKey(element, key))
    {
        out = Value(element, key).ToFloatPercent();
    }
}

// True when target is pass or lies below it. Passes may be shared by several
// parents, so each is visited once.
bool Reaches(VRenderPass_Subpasses* pass, const VRenderPass_Subpasses* target)
{
    // An explicit stack instead of recursion, so a deep pass tree costs heap and not call stack.
    std::vector<VRenderPass_Subpasses*> pending{pass};
    std::unordered_set<const VRenderPass_Subpasses*> seen;
    while (!pending.empty())
    {
        VRenderPass_Subpasses* next = pending.back();
        pending.pop_back();
        // Tested before the children are looked at, so a pass reaches itself and CanAdopt refuses
        // to put a pass under itself.
        if (next == target)
        {
            return true;
        }
        if (next == nullptr || !seen.insert(next).second)
        {
            continue;
        }
        for (uint32_t i = 0; i < next->children.count; ++i)
        {
            pending.push_back(next->children[i]);
        }
    }
    return false;
}

// Refuses a child that would make the parent its own descendant.
bool CanAdopt(VRenderPass_Subpasses* parent, VRenderPass_Subpasses* child)
{
    // The search starts at the child and looks for the parent. If A holds B, placing A under B
    // asks whether A reaches B; it does, so the link is refused. Every place here that links
    // passes asks this first, which keeps the tree free of cycles.
    if (Reaches(child, parent))
    {
        DevError("Render pass '" + NameText(child->name) + "' cannot be placed under '" +
                 NameText(parent->name) + "', which it already holds.");
        return false;
    }
    return true;
}

// Finds or makes the pass, then places it under its anchor if it names one. Every failure after
// the pass exists still returns the pass, so its children are kept and it can be linked in the
// ordinary way.
VRenderPathAsset* LoadSubpasses(const EZNode& element)
{
    VRenderer* renderer = VRenderer::GetInstance();
    const HashedString name = NameOf(element, true);
    VRenderPass_Subpasses* pass = renderer->GetOrCreatePass(name);
    if (pass == nullptr)
    {
        DevError("Render pass '" + NameText(name) + "' already exists as another kind of pass.");
        return nullptr;
    }
    ApplyVisible(element, pass->visible);
    if (!HasKey(element, "Anchor"))
    {
        return pass;
    }
    const HashedString anchorName = HashedString::FromText(Value(element, "Anchor").GetText());
    VRenderPass_Subpasses* anchor = renderer->FindPass(anchorName);
    // The pass stays unanchored here, so LoadRenderPathFromNode can still put it under the root
    // when it is a top-level object.
    if (anchor == nullptr)
    {
        DevError("Render pass '" + NameText(name) + "' is anchored to '" + NameText(anchorName) +
                 "', which is not a pass.");
        return pass;
    }
    // Already in place, as when the same document is loaded again: it keeps its position and
    // Location is not read. The flag is still set so that the root does not take it as well.
    if (anchor->children.Contains(pass))
    {
        pass->anchored = true;
        return pass;
    }
    if (!CanAdopt(anchor, pass))
    {
        return pass;
    }
    const VString& location = Value(element, "Location");
    // A missing Location means the start, the same as "start".
    int64_t index = 0;
    if (location.EqualsNoCase("start"))
    {
        index = 0;
    }
    else if (location.EqualsNoCase("end"))
    {
        index = anchor->children.count;
    }
    else if (location.GetLength() > 0)
    {
        index = location.ToInt();
    }
    // Out-of-range positions fall back to the end. With three children, "3" appends, and both "7"
    // and "-1" become 3 too. The check runs on 64 bits before the cast, as a negative number would
    // turn into a huge unsigned index.
    if (index < 0 || index > static_cast<int64_t>(anchor->children.count))
    {
        index = anchor->children.count;
    }
    anchor->children.InsertAt(pass, static_cast<uint32_t>(index));
    // Tells LoadRenderPathFromNode that this pass has a place, so it is not added under the root a
    // second time.
    pass->anchored = true;
    return pass;
}

// Shared start of the loaders for the single-purpose passes: create is the renderer's
// get-or-create method for the type T, and its null answer means the name is taken by a pass of
// another type. The caller gets null then and must not apply its settings.
template <typename T>
T* CreateNamed(const EZNode& element, T* (VRenderer::*create)(HashedString), const char* kind)
{
    const HashedString name = NameOf(element, true);
    T* pass = (VRenderer::GetInstance()->*create)(name);
    if (pass == nullptr)
    {
        DevError("Render pass '" + NameText(name) + "' already exists as another kind of pass than " + kind +
                 ".");
        return nullptr;
    }
    ApplyVisible(element, pass->visible);
    return pass;
}

VRenderPathAsset* LoadDraw(const EZNode& element)
{
    return CreateNamed(element, &VRenderer::GetOrCreateDrawGroupsPass, "draw");
}

// The target is looked up while the element loads, so its texture must be findable by name at that
// moment. With no Target, an empty one or a failed lookup, the pass keeps the target it had.
VRenderPathAsset* LoadSetTarget(const EZNode& element)
{
    VRenderPass_SetTarget* pass = CreateNamed(element, &VRenderer::GetOrCreateSetTargetPass, "settarget");
    if (pass == nullptr || !HasKey(element, "Target"))
    {
        return pass;
    }
    const VString& text = Value(element, "Target");
    if (text.GetLength() == 0)
    {
        return pass;
    }
    const HashedString targetName = HashedString::FromText(text.GetText());
    VTextureMgr* textures = VTextureMgr::GetInstance();
    VTexture* texture = textures != nullptr ? textures->FindTexture(targetName) : nullptr;
    // Finding a texture of that name is not enough: only one owned by a render target can be drawn
    // into.
    if (texture != nullptr && texture->GetOwnerRenderTarget() != nullptr)
    {
        pass->target = texture->GetOwnerRenderTarget();
    }
    else
    {
        DevError("Render pass '" + NameText(pass->name) + "' names the target '" + NameText(targetName) +
                 "', which is not a render target.");
    }
    return pass;
}

VRenderPathAsset* LoadSetViewport(const EZNode& element)
{
    VRenderPass_SetViewport* pass =
        CreateNamed(element, &VRenderer::GetOrCreateSetViewportPass, "setviewport");
    if (pass != nullptr)
    {
        // Each value is applied only when its key is present, so a document can move an existing
        // viewport by giving X alone and leave its size and depth range as they were.
        ApplyFloat(element, "X", pass->x);
        ApplyFloat(element, "Y", pass->y);
        ApplyFloat(element, "W", pass->width);
        ApplyFloat(element, "H", pass->height);
        ApplyFloat(element, "N", pass->minZ);
        ApplyFloat(element, "F", pass->maxZ);
    }
    return pass;
}

VRenderPathAsset* LoadClear(const EZNode& element)
{
    VRenderPass_Clear* pass = CreateNamed(element, &VRenderer::GetOrCreateClearPass, "clear");
    if (pass == nullptr)
    {
        return nullptr;
    }
    if (HasKey(element, "Color"))
    {
        // The key's presence alone turns the clear on. If the text can't be resolved, the colour
        // already in the pass is used.
        pass->clearColor = true;
        ParseRenderPathColor(Value(element, "Color").GetText(), pass->color);
    }
    if (HasKey(element, "Depth"))
    {
        pass->clearDepth = true;
        pass->depth = Value(element, "Depth").ToFloatPercent();
    }
    return pass;
}

VRenderPathAsset* LoadGroup(const EZNode& element)
{
    const HashedString name = NameOf(element, false);
    VRenderGroup* group = VRenderer::GetInstance()->GetOrCreateRenderGroup(name);
    ApplyVisible(element, group->visible);
    return group;
}

// Returns the position in the table plus one, so that 0 is left to mean unknown: "XRGB8" gives 1
// and "R16F" gives 5. Reordering the names would change the numbers passed to the render targets.
int32_t FormatOf(const VString& text)
{
    static const char* const kNames[] = {"XRGB8", "ARGB8", "ARGB16F", "ARGB32F", "R16F"};
    for (int32_t i = 0; i < 5; ++i)
    {
        if (text.EqualsNoCase(kNames[i]))
        {
            return i + 1;
        }
    }
    return 0;
}

bool EndsWithPercent(const VString& text)
{
    // The length test comes first, as an empty text has no last character to index.
    return text.GetLength() > 0 && text.GetText()[text.GetLength() - 1] == '%';
}

VRenderPathAsset* LoadRenderTarget(const EZNode& element)
{
    const HashedString name = NameOf(element, false);
    const int32_t format = FormatOf(Value(element, "Format"));
    if (format == 0)
    {
        DevError("Render target '" + NameText(name) + "' has an unknown format.");
    }
    const bool mips = Value(element, "Mips").ToBool();
    const bool depthStencil = Value(element, "DepthStencil").ToBool();
    const VString& widthText = Value(element, "Width");
    const VString& heightText = Value(element, "Height");
    // A missing size means the whole screen along that side. The default is itself relative, so
    // giving only Height as "256" pairs "100%" with a fixed size and is refused as mixed below.
    const VString width = widthText.GetLength() > 0 ? widthText : VString("100%");
    const VString height = heightText.GetLength() > 0 ? heightText : VString("100%");
    const bool relativeW = EndsWithPercent(width);
    const bool relativeH = EndsWithPercent(height);
    if (relativeW && relativeH)
    {
        return new VScreenRelativeRenderTarget(width.ToFloatPercent(), height.ToFloatPercent(), name, format,
                                               mips, depthStencil);
    }
    if (!relativeW && !relativeH)
    {
        return new VRenderTarget(name, width.ToInt(), height.ToInt(), format, mips, depthStencil);
    }
    DevError("Render target '" + NameText(name) + "' mixes a screen-relative and a fixed size.");
    return nullptr;
}

using WordLoader = VRenderPathAsset* (*)(const EZNode&);

struct Word
{
    HashedString word;
    WordLoader loader;
};

// Links a child's object to its parent's according to their types: a group goes into a draw pass,
// a pass under a pass. Other pairs are left unlinked without a message. Both branches skip a link
// that already exists, so loading a document twice doesn't double it.
void Attach(VRenderPathAsset* parent, VRenderPathAsset* child)
{
    if (parent->IsA(VRenderPass_DrawGroups::StaticTypeId()) && child->IsA(VRenderGroup::StaticTypeId()))
    {
        static_cast<VRenderPass_DrawGroups*>(parent)->groups.AddUnique(static_cast<VRenderGroup*>(child));
    }
    else if (parent->IsA(VRenderPass_Subpasses::StaticTypeId()) &&
             child->IsA(VRenderPass_Subpasses::StaticTypeId()))
    {
        auto* pass = static_cast<VRenderPass_Subpasses*>(parent);
        auto* sub = static_cast<VRenderPass_Subpasses*>(child);
        if (!pass->children.Contains(sub) && CanAdopt(pass, sub))
        {
            pass->children.Add(sub);
        }
    }
}

// A null answer doesn't tell an unknown word from an element its loader refused, so in both cases
// the hooks after it are asked as well.
VRenderPathAsset* AskHooks(const EZNode& node)
{
    for (uint32_t i = 0; i < gHooks.count; ++i)
    {
        if (VRenderPathAsset* object = gHooks[i](node.GetName(), node))
        {
            return object;
        }
    }
    return nullptr;
}

void Collect(const EZNode& node, VArray<VRenderPathAsset*>& out, int32_t depth)
{
    // Bounds the recursion on the call stack, as nodes can also be handed in without having come
    // through LoadFile. Only the branch that is too deep is dropped; its siblings go on.
    if (depth > EZNode::kMaxDepth)
    {
        DevError("Render path nested too deeply; the rest is skipped.");
        return;
    }
    // Asked before the children are visited, so a child can refer by name to a pass its parent has
    // just created.
    VRenderPathAsset* object = AskHooks(node);
    VArray<VRenderPathAsset*> below;
    for (uint32_t i = 0; i < node.GetChildCount(); ++i)
    {
        Collect(node.GetChild(i), below, depth + 1);
    }
    if (object != nullptr)
    {
        out.Add(object);
        for (uint32_t i = 0; i < below.count; ++i)
        {
            Attach(object, below[i]);
        }
    }
    else
    {
        // A node without an object is transparent: its children's objects move up to the nearest
        // ancestor that has one, or to the top level. This lets a plain wrapper element serve as
        // the document root.
        out.Append(below);
    }
}
} // namespace

void AddRenderPathHook(RenderPathHook hook)
{
    if (gHooks.count == gHooks.capacity)
    {
        GrowRenderPathHooks();
    }
    gHooks.Add(hook);
}

void GrowRenderPathHooks()
{
    // Capacity runs 1, 2, 4, 8. The 1 is needed because doubling an empty array's 0 would never
    // grow it.
    gHooks.SetMinCapacity(gHooks.capacity > 0 ? gHooks.capacity * 2 : 1);
}

void ClearRenderPathHooks()
{
    gHooks.Clear();
}

uint32_t GetRenderPathHookCount()
{
    return gHooks.count;
}

void ResetAutoPassNames()
{
    gAutoPassCounter = 0;
}

// False also when the named variable doesn't exist. On false, out is not written, so the caller's
// colour survives.
bool ParseRenderPathColor(const char* text, VPackedColor& out)
{
    if (text == nullptr || text[0] == '\0')
    {
        return false;
    }
    if (text[0] == '#')
    {
        const size_t length = std::strlen(text);
        const auto pair = [&](size_t at, uint8_t& channel)
        {
            // Needs both digits of the pair; otherwise the channel keeps its default. In "#ff8000"
            // the length is 7, so red, green and blue become 255, 128 and 0, while the alpha pair
            // would need length 9 and stays 255.
            if (length <= at + 2)
            {
                return;
            }
            int value = 0;
            for (size_t i = at + 1; i <= at + 2 && i < length; ++i)
            {
                // A stray byte counts as 0, as colours typed by hand are forgiven.
                const int32_t digit = HexDigitValue(text[i]);
                value = value * 16 + (digit < 0 ? 0 : digit);
            }
            channel = static_cast<uint8_t>(value);
        };
        out = VPackedColor{0, 0, 0, 255};
        pair(0, out.r);
        pair(2, out.g);
        pair(4, out.b);
        pair(6, out.a);
        return true;
    }
    const std::string name(text);
    // Splits at the first dot only: "a.b.c" is section "a" and key "b.c". Without a dot the
    // section stays default-constructed.
    const size_t dot = name.find('.');
    HashedString section;
    HashedString key;
    if (dot == std::string::npos)
    {
        key = HashedString::FromText(name.c_str());
    }
    else
    {
        section = HashedString::FromText(name.substr(0, dot).c_str());
        key = HashedString::FromText(name.substr(dot + 1).c_str());
    }
    VConfigVar* var = VConfigVarMgr::GetInstance()->GetVar(section, key);
    if (var == nullptr)
    {
        return false;
    }
    const VColor colour(var->value.c[0], var->value.c[1], var->value.c[2], var->value.c[3]);
    out = VColor::ToBytes(colour);
    return true;
}

VRenderPathAsset* EngineRenderPathHook(HashedString word, const EZNode& element)
{
    // Made per call: ids depend on the live hashed-string table.
    const Word kWords[] = {
        {HashedString::FromText("pass"), &LoadSubpasses},
        {HashedString::FromText("draw"), &LoadDraw},
        {HashedString::FromText("settarget"), &LoadSetTarget},
        {HashedString::FromText("setviewport"), &LoadSetViewport},
        {HashedString::FromText("clear"), &LoadClear},
        {HashedString::FromText("group"), &LoadGroup},
        {HashedString::FromText("rendertarget"), &LoadRenderTarget},
    };
    const HashedString normal = word.Normalize();
    for (const Word& entry : kWords)
    {
        if (entry.word == normal)
        {
            return entry.loader(element);
        }
    }
    return nullptr;
}

// The root node is offered to the hooks like any other node. Does nothing without a renderer,
// which the loaders use unchecked.
void LoadRenderPathFromNode(const EZNode& root)
{
    VRenderer* renderer = VRenderer::GetInstance();
    if (renderer == nullptr)
    {
        return;
    }
    VArray<VRenderPathAsset*> top;
    Collect(root, top, 0);
    VRenderPass_Subpasses* rootPass = renderer->GetRootPass();
    for (uint32_t i = 0; i < top.count; ++i)
    {
        // Groups and render targets at the top level have no place in the pass tree; their loaders
        // have already done the work.
        if (!top[i]->IsA(VRenderPass_Subpasses::StaticTypeId()))
        {
            continue;
        }
        auto* pass = static_cast<VRenderPass_Subpasses*>(top[i]);
        if (!pass->anchored && !rootPass->children.Contains(pass) && CanAdopt(rootPass, pass))
        {
            rootPass->children.Add(pass);
        }
    }
}

bool LoadRenderPath(const char* fileName)
{
    EZNode root;
    if (fileName == nullptr || !EZNode::LoadFile(fileName, root))
    {
        return false;
    }
    LoadRenderPathFromNode(root);
    return true;
}
