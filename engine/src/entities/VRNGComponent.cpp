// VRNGComponent: seeding, restoring and drawing from the named streams.
#include "entities/VRNGComponent.h"

#include "entities/VEntity.h"
#include "entities/VGUIDComponent.h"
#include "foundation/VCoreApp.h"
#include "shell/VBaseGame.h"

#include <cstdio>

namespace
{
// Runs named random streams whose positions survive a save. Load collects the definition's seeds
// in PendingSeeds, and a saved position met later takes its entry out of that list again;
// PostSpawn then seeds what is left. The definition therefore has to be loaded before the saved
// state, and both before PostSpawn. Draws go through GetOrCreateStream, and Save writes each
// stream's seed and position in the form Load restores.
HashedString Name(const char* text)
{
    return HashedString::FromText(text);
}

// Text that matches none of the words counts as a number, which Load then reads as hexadecimal.
int32_t ModeOfSeedText(const VString& text)
{
    if (text.EqualsNoCase("time"))
    {
        return VRNGComponent::kSeedSession;
    }
    if (text.EqualsNoCase("guid"))
    {
        return VRNGComponent::kSeedGuid;
    }
    if (text.EqualsNoCase("timeguid") || text.EqualsNoCase("guidtime"))
    {
        return VRNGComponent::kSeedSessionGuid;
    }
    return VRNGComponent::kSeedNumber;
}

const VString& ValueOrEmpty(const EZNode& node, HashedString key)
{
    // Static because the function returns a reference, which must outlive the call.
    static const VString empty;
    return node.HasValue(key) ? node.GetValue(key) : empty;
}
} // namespace

VRNGComponent::VRNGComponent()
{
    // Serial components are collected in ascending order key, so this one comes before those with
    // a higher key.
    orderKey = -100;
}

void VRNGComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString rand = Name("Rand");
    static const HashedString seedKey = Name("Seed");
    static const HashedString nameKey = Name("Name");
    static const HashedString initSeed = Name("INIT_Seed");
    static const HashedString initSets = Name("INIT_Sets");
    static const HashedString initIndex = Name("INIT_Index");
    for (EZNode::ChildIterator it(rand, node); it.IsValid(); it.Next())
    {
        const EZNode& child = it.Get();
        if (!child.HasValue(seedKey))
        {
            continue;
        }
        const HashedString name =
            child.HasValue(nameKey) ? child.GetValue(nameKey).ToHashedId() : HashedString();
        const VString& seed = child.GetValue(seedKey);
        // These two words mark a saved position; other text is a seed to configure, so "1F" waits
        // in the list as the number 31.
        if (!seed.EqualsNoCase("init") && !seed.EqualsNoCase("file"))
        {
            PendingSeed pending;
            pending.name = name;
            pending.mode = ModeOfSeedText(seed);
            pending.number = pending.mode == kSeedNumber ? static_cast<uint32_t>(seed.ToHexInt()) : 0u;
            PendingSeeds.Add(pending);
            continue;
        }
        uint32_t index = 0;
        while (index < PendingSeeds.count && PendingSeeds[index].name != name)
        {
            ++index;
        }
        if (index == PendingSeeds.count)
        {
            continue; // nothing configured under that name: the position is dropped
        }
        const PendingSeed& pending = PendingSeeds[index];
        const uint32_t savedSeed = static_cast<uint32_t>(ValueOrEmpty(child, initSeed).ToHexInt());
        const int32_t sets = ValueOrEmpty(child, initSets).ToInt();
        const int32_t position = ValueOrEmpty(child, initIndex).ToInt();
        // Session and GUID seeds are worked out again from the present values, so a position saved
        // under different ones does not match.
        const uint32_t expected = pending.mode == kSeedNumber ? pending.number : ComputeSeed(pending.mode);
        if (expected != savedSeed || sets < 0 || sets > kMaxRestoredSets)
        {
            continue; // stays pending: seeded afresh in PostSpawn
        }
        GetOrCreateStream(name).generator = VMersenneTwister(savedSeed, sets, position);
        // Without this PostSpawn would seed the stream again and lose the restored position.
        PendingSeeds.RemoveAt(index);
    }
}

// Works out session and GUID seeds at this point, so the owner's GUID must be set beforehand. The
// list is kept, and another call would restart these streams.
void VRNGComponent::PostSpawn(Handle, bool)
{
    for (const PendingSeed& pending : PendingSeeds)
    {
        Stream& stream = GetOrCreateStream(pending.name);
        stream.mode = pending.mode;
        stream.generator.Seed(pending.mode == kSeedNumber ? pending.number : ComputeSeed(pending.mode));
    }
}

HashedString VRNGComponent::GetDataName() const
{
    static const HashedString name = Name("RNG");
    return name;
}

void VRNGComponent::Save(EZNode& node, VArray<VString>&)
{
    if (owner == nullptr || owner->GetComponent<VGUIDComponent>() == nullptr)
    {
        return;
    }
    static const HashedString rand = Name("Rand");
    for (auto it = Streams.Begin(); it.IsValid(); it.Next())
    {
        const VMersenneTwister& generator = it.node->value.generator;
        EZNode child;
        child.SetName(rand);
        const char* name = it.node->key.GetText();
        child.SetText(Name("Name"), name != nullptr ? name : "");
        child.SetText(Name("Seed"), "init");
        char text[16];
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(generator.GetSeed()));
        child.SetText(Name("INIT_Seed"), text);
        child.SetInt(Name("INIT_Sets"), generator.GetSets());
        child.SetInt(Name("INIT_Index"), generator.GetIndex());
        node.AddChild(child);
    }
}

VRNGComponent::Stream& VRNGComponent::GetOrCreateStream(HashedString name)
{
    return Streams[name];
}

// Draws before looking at n, so the stream moves on by one output even when n is 0 or less and the
// answer is 0.
int32_t VRNGComponent::RandomInt(HashedString name, int32_t n)
{
    const uint32_t u = GetOrCreateStream(name).generator.Next();
    if (n <= 0)
    {
        return 0;
    }
    // Scales the 32 bits to the range 0 to n: with n = 6, 0x80000000 gives just over 3 and so 3,
    // and 0xFFFFFFFF gives just under 6 and so 5.
    const long double scaled = (static_cast<long double>(u) + 0.5L) * 0x1p-32L * static_cast<long double>(n);
    const int32_t result = static_cast<int32_t>(scaled);
    return result >= n ? n - 1 : result;
}

float VRNGComponent::RandomFloat(HashedString name)
{
    // 24 bits fit a float's mantissa exactly; the full 32 would round the
    // largest outputs up to 1.0.
    return static_cast<float>(GetOrCreateStream(name).generator.Next() >> 8) * 0x1p-24f;
}

// The added 1 shifts the 24-bit draw to 1 through 2^24, so the smallest result is 2^-24 and the
// largest exactly 1.0; 0 cannot occur.
float VRNGComponent::RandomFloatOpenZero(HashedString name)
{
    return static_cast<float>((GetOrCreateStream(name).generator.Next() >> 8) + 1u) * 0x1p-24f;
}

// Without a base game the session part is 0, and without a GUID component the GUID part is.
// kSeedNumber gives 0 too, which is why callers take pending.number for that mode.
uint32_t VRNGComponent::ComputeSeed(int32_t mode) const
{
    uint32_t session = 0;
    if (mode == kSeedSession || mode == kSeedSessionGuid)
    {
        if (const VBaseGame* game = dynamic_cast<const VBaseGame*>(VCoreApp::GetStored()))
        {
            session = game->GetSessionSeed();
        }
    }
    const VGUIDComponent* guid = owner != nullptr ? owner->GetComponent<VGUIDComponent>() : nullptr;
    switch (mode)
    {
        case kSeedSession:
            return session;
        case kSeedGuid:
            return guid != nullptr ? guid->guid : 0u;
        case kSeedSessionGuid:
            return guid != nullptr ? session ^ guid->guid : session;
        default:
            return 0u;
    }
}
