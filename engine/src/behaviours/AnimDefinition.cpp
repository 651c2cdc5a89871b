// VAnimComponent: construction, destruction and the definition's sequences,
// frames and attachment templates.
#include "behaviours/VAnimComponent.h"

#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/VMap.h"
#include "foundation/VTickMgr.h"
#include "physics/VSpriteComponent.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureInstance.h"

#include <algorithm>
#include <cmath>

namespace
{
// Builds an animation component's sequences from a definition node and takes them down again. Load
// runs the base class, then the definition, then the saved state, because the state is written
// into sequences that must already exist in sorted order. Within the definition, attachment
// templates are gathered first, and each frame then copies what it needs from the one it names.
// Pixel rectangles become fractions of the sprite's texture, so that texture has to be in place
// before loading. The component owns its sequences and each sequence owns its frames, all as raw
// pointers freed in the destructors.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The part of an attachment that several frames can share. It lives in a map local to
// LoadDefinition and is copied into each AnimAttachRecord, so nothing points back to it after
// loading.
struct AttachTemplate
{
    HashedString Name;
    HashedString AutoSpawn;
    HashedString AutoSpawnName;
    bool bHardAttach = false;
    bool bQueryCallback = false;
};

// An absent key gives the empty name, which differs from none.
HashedString ReadName(const EZNode& node, HashedString key)
{
    return node.GetValue(key).ToHashedId();
}

// The fallback stands in for an absent key alone; a value that is present goes through ToFloat
// whatever text it holds.
float ReadFloat(const EZNode& node, HashedString key, float fallback)
{
    return node.HasValue(key) ? node.GetValue(key).ToFloat() : fallback;
}

bool ReadBool(const EZNode& node, HashedString key)
{
    return node.HasValue(key) && node.GetValue(key).ToBool();
}

// Stricter than ReadBool: the text must be "True" in any letter case, so "1" gives false here
// whatever ToBool makes of it.
bool ReadTrue(const EZNode& node, HashedString key)
{
    return node.HasValue(key) && node.GetValue(key).EqualsNoCase("True");
}

// Appends to what the array already holds and keeps the order of the children, which is the order
// RunMessages later delivers them in.
void CopyChildren(const EZNode& node, HashedString name, VArray<EZNode>& out)
{
    for (EZNode::ChildIterator it(name, node); it.IsValid(); it.Next())
    {
        out.Add(it.Get());
    }
}

// Pixel size of the texture the sprite draws; 0 by 0 without one.
void TextureSize(VSpriteComponent* sprite, int32_t& width, int32_t& height)
{
    // Zeroed first, so that a break anywhere in the chain from sprite to instance to texture
    // leaves 0 by 0, which LoadDefinition takes as a reason to cut no frames.
    width = 0;
    height = 0;
    const VTextureInstance* instance = sprite != nullptr ? sprite->drawInstance : nullptr;
    const VTexture* texture = instance != nullptr ? instance->texture : nullptr;
    if (texture != nullptr)
    {
        width = texture->width;
        height = texture->height;
    }
}

// Joins the shared fields of a template with the placement given at this one use, which are the
// location, the inherit flag and the sequence to play.
AnimAttachRecord ReadAttachInst(const EZNode& node, VMap<HashedString, AttachTemplate>& templates)
{
    // The keys are function statics, so their text is hashed on the first call and not again for
    // each attachment of each frame.
    static const HashedString templateKey = Id("Template");
    static const HashedString locationKey = Id("Location");
    static const HashedString vectorKey = Id("Vector");
    static const HashedString inheritKey = Id("Inherit");
    static const HashedString playKey = Id("Play");
    static const HashedString xKey = Id("X");
    static const HashedString yKey = Id("Y");
    static const HashedString zKey = Id("Z");
    const HashedString key = ReadName(node, templateKey);
    // A template name that was never defined gets a blank entry, so the second lookup below finds
    // something to read. The attachment is then kept with default fields instead of being dropped.
    if (templates.Find(key) == nullptr)
    {
        templates.Set(key, AttachTemplate());
    }
    const AttachTemplate& source = templates.Find(key)->value;
    AnimAttachRecord record;
    record.Name = source.Name;
    record.AutoSpawn = source.AutoSpawn;
    record.AutoSpawnName = source.AutoSpawnName;
    record.bHardAttach = source.bHardAttach;
    record.bQueryCallback = source.bQueryCallback;
    // Each coordinate falls back on its own: a Vector that holds just X = 4 gives the location (4,
    // 0, 0).
    const EZNode& vector = node.FindChild(0, locationKey).FindChild(0, vectorKey);
    record.Location =
        VVec3(ReadFloat(vector, xKey, 0.0f), ReadFloat(vector, yKey, 0.0f), ReadFloat(vector, zKey, 0.0f));
    record.bInherit = ReadBool(node, inheritKey);
    record.Play = ReadName(node, playKey);
    return record;
}

// The frame is allocated here and belongs to the caller. Width and height are divisors and must
// not be 0, which LoadDefinition checks before it reads frames.
AnimFrame* ReadFrame(const EZNode& node, int32_t width, int32_t height,
                     VMap<HashedString, AttachTemplate>& templates)
{
    static const HashedString xKey = Id("X");
    static const HashedString yKey = Id("Y");
    static const HashedString wKey = Id("W");
    static const HashedString hKey = Id("H");
    static const HashedString offXKey = Id("SpOffX");
    static const HashedString offYKey = Id("SpOffY");
    static const HashedString sclXKey = Id("SpSclX");
    static const HashedString sclYKey = Id("SpSclY");
    static const HashedString weightKey = Id("DurWeight");
    static const HashedString onBegin = Id("OnBegin");
    static const HashedString onEnd = Id("OnEnd");
    static const HashedString attachInst = Id("AttachInst");
    const auto readInt = [&node](HashedString key)
    { return node.HasValue(key) ? node.GetValue(key).ToInt() : 0; };
    auto* frame = new AnimFrame();
    // The casts come before the division, since whole numbers would divide to 0. With X = 64 in a
    // texture 256 wide, TexX is 0.25.
    frame->TexX = static_cast<float>(readInt(xKey)) / static_cast<float>(width);
    frame->TexY = static_cast<float>(readInt(yKey)) / static_cast<float>(height);
    frame->TexW = static_cast<float>(readInt(wKey)) / static_cast<float>(width);
    frame->TexH = static_cast<float>(readInt(hKey)) / static_cast<float>(height);
    // Held as whole numbers because the parity tests below need the remainder operator.
    const int32_t sclX = readInt(sclXKey);
    const int32_t sclY = readInt(sclYKey);
    frame->SpSclX = static_cast<float>(sclX);
    frame->SpSclY = static_cast<float>(sclY);
    frame->SpOffX = static_cast<float>(readInt(offXKey));
    frame->SpOffY = static_cast<float>(readInt(offYKey));
    // A quad of odd size centred on whole coordinates puts its edges on
    // half pixels; the half shift puts them back on whole ones.
    if (sclX % 2 == 1)
    {
        // A width of 33 centred on 0 runs from -16.5 to 16.5; shifted by a half it runs from -16
        // to 17.
        frame->SpOffX += 0.5f;
    }
    if (sclY % 2 == 1)
    {
        frame->SpOffY += 0.5f;
    }
    // Frames without a weight count as 1 each, so a sequence that gives none splits its duration
    // evenly.
    frame->DurWeight = ReadFloat(node, weightKey, 1.0f);
    CopyChildren(node, onBegin, frame->OnBegin);
    CopyChildren(node, onEnd, frame->OnEnd);
    for (EZNode::ChildIterator it(attachInst, node); it.IsValid(); it.Next())
    {
        frame->Attachments.Add(ReadAttachInst(it.Get(), templates));
    }
    return frame;
}
} // namespace

// Frames belong to their sequence, so a pointer taken from GetCurrentFrame is dead once the
// sequence is deleted.
AnimSequence::~AnimSequence()
{
    for (AnimFrame* frame : Frames)
    {
        delete frame;
    }
    Frames.RemoveAll();
}

VAnimComponent::VAnimComponent()
{
    groupMask = kTickMask;
    order = kTickOrder;
    SpawnNameHooks.defaultResult = VString("");
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

VAnimComponent::~VAnimComponent()
{
    // Attachments go first, while the sequences and their frames still exist.
    DestroyAttachments();
    for (AnimSequence* sequence : Sequences)
    {
        delete sequence;
    }
    Sequences.RemoveAll();
    // Must undo the constructor's registration with the same mask, or the tick manager would be
    // left holding a pointer to a destroyed component.
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

HashedString VAnimComponent::GetDataName() const
{
    static const HashedString name = Id("Anim");
    return name;
}

// LoadState comes last so that saved playing flags and positions overrule the defaults, including
// the default sequence that LoadDefinition has just marked as playing.
void VAnimComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    LoadDefinition(node);
    LoadState(node);
}

void VAnimComponent::LoadDefinition(const EZNode& node)
{
    static const HashedString attachTemp = Id("AttachTemp");
    static const HashedString sequenceKey = Id("Sequence");
    static const HashedString frameKey = Id("Frame");
    static const HashedString nameKey = Id("Name");
    static const HashedString autoSpawn = Id("AutoSpawn");
    static const HashedString autoSpawnName = Id("AutoSpawnName");
    static const HashedString hardAttach = Id("HardAttach");
    static const HashedString queryCallback = Id("QueryCallback");
    static const HashedString duration = Id("Duration");
    static const HashedString loop = Id("Loop");
    static const HashedString scrub = Id("Scrub");
    static const HashedString scrubX = Id("ScrubX");
    static const HashedString scrubY = Id("ScrubY");
    static const HashedString scrubOmni = Id("ScrubOmni");
    static const HashedString jump = Id("Jump");
    static const HashedString priority = Id("Priority");
    static const HashedString trumpStop = Id("TrumpStop");
    static const HashedString primitive = Id("Primitive");
    static const HashedString startPlaying = Id("StartPlaying");
    static const HashedString onBegin = Id("OnBegin");
    static const HashedString onEnd = Id("OnEnd");

    // Filled before any sequence is read, since frames look templates up by name while they are
    // being built.
    VMap<HashedString, AttachTemplate> templates;
    for (EZNode::ChildIterator it(attachTemp, node); it.IsValid(); it.Next())
    {
        const EZNode& child = it.Get();
        AttachTemplate entry;
        entry.Name = ReadName(child, nameKey);
        entry.AutoSpawn = ReadName(child, autoSpawn);
        entry.AutoSpawnName = ReadName(child, autoSpawnName);
        entry.bHardAttach = ReadBool(child, hardAttach);
        entry.bQueryCallback = ReadBool(child, queryCallback);
        templates.Set(entry.Name, entry);
    }

    VSpriteComponent* sprite = ObjectCast<VSpriteComponent>(owner);
    int32_t width = 0;
    int32_t height = 0;
    TextureSize(sprite, width, height);
    // Frames are texture rectangles: without a texture there are none to cut.
    const bool framesWanted = sprite != nullptr && width > 0 && height > 0;

    for (EZNode::ChildIterator it(sequenceKey, node); it.IsValid(); it.Next())
    {
        const EZNode& child = it.Get();
        auto* sequence = new AnimSequence();
        // Advance delivers messages and handles attachments through this pointer, and
        // GetFrameIndex reaches the entity's velocity by it.
        sequence->Owner = this;
        // A missing or empty name leaves Name at its default. Hashing the empty text would give a
        // name that differs from none.
        if (child.HasValue(nameKey) && child.GetValue(nameKey).GetLength() > 0)
        {
            sequence->Name = child.GetValue(nameKey).ToHashedId();
        }
        sequence->Duration = ReadFloat(child, duration, 0.0f);
        sequence->bLoop = ReadTrue(child, loop);
        sequence->Scrub = ReadFloat(child, scrub, 0.0f);
        sequence->ScrubX = ReadFloat(child, scrubX, 0.0f);
        sequence->ScrubY = ReadFloat(child, scrubY, 0.0f);
        sequence->bScrubOmni = ReadBool(child, scrubOmni);
        sequence->bJump = ReadBool(child, jump);
        sequence->Priority = ReadFloat(child, priority, 0.0f);
        sequence->bTrumpStop = ReadBool(child, trumpStop);
        sequence->Primitive = ReadName(child, primitive);
        if (ReadTrue(child, startPlaying))
        {
            // When several sequences ask to start, the last one in definition order wins, because
            // this runs before the sort.
            DefaultSeqName = sequence->Name;
        }
        if (framesWanted)
        {
            for (EZNode::ChildIterator frames(frameKey, child); frames.IsValid(); frames.Next())
            {
                sequence->Frames.Add(ReadFrame(frames.Get(), width, height, templates));
            }
        }
        for (const AnimFrame* frame : sequence->Frames)
        {
            // The divisor for each frame's share of the duration. Weights 1, 1 and 2 add up to 4,
            // so a Duration of 2 gives the frames 0.5, 0.5 and 1.
            sequence->TotalWeight += frame->DurWeight;
        }
        CopyChildren(child, onBegin, sequence->OnBegin);
        CopyChildren(child, onEnd, sequence->OnEnd);
        Sequences.Add(sequence);
    }
    // Stable, so that sequences of equal priority keep definition order and
    // the saved entries, read back by index, return to their own sequence.
    // A priority that is no number sorts as 0, so the order stays strict.
    const auto key = [](const AnimSequence* s) { return std::isnan(s->Priority) ? 0.0f : s->Priority; };
    // Ascending, so the highest priority stands last. GetTopSequence searches from the end and
    // relies on this; among equals, the one defined later wins.
    std::stable_sort(Sequences.begin(), Sequences.end(),
                     [&key](const AnimSequence* a, const AnimSequence* b) { return key(a) < key(b); });
    // Has to follow the sort: if no sequence bears the default name, the default is index 0, which
    // is the lowest priority only once the array is ordered.
    MarkDefaultPlaying();
}

// Sets the flag alone: OnBegin does not run and the position stays where it was. With no sequences
// it does nothing.
void VAnimComponent::MarkDefaultPlaying()
{
    if (AnimSequence* sequence = GetDefaultSequence())
    {
        sequence->bPlaying = true;
    }
}
