// LootComponent: the tables, the draw and the drops.
#include "game/items/LootComponent.h"

#include "behaviours/VAnimComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "entities/VRNGComponent.h"
#include "foundation/EZNode.h"
#include "foundation/TableSin.h"
#include "foundation/VCoreApp.h"
#include "game/application/HolmakGame.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>

namespace
{
// 2 pi and pi / 2 as the floats the scatter uses.
constexpr float kTwoPi = 6.2831855f;
// Added to an angle, it turns the sine table into a cosine for the x part of the scatter.
constexpr float kHalfPi = 1.5707964f;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A missing key leaves the output alone, so the value already there serves as the default.
void ReadFloat(const EZNode& node, const char* key, float& out)
{
    const HashedString id = Id(key);
    if (node.HasValue(id))
    {
        out = node.GetValue(id).ToFloat();
    }
}

void ReadName(const EZNode& node, const char* key, HashedString& out)
{
    const HashedString id = Id(key);
    if (node.HasValue(id))
    {
        out = node.GetValue(id).ToHashedId();
    }
}
} // namespace

void LootComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    ReadName(node, "RNG", RNGStream);
    static const HashedString opportunity = Id("Opportunity");
    static const HashedString roll = Id("Roll");
    static const HashedString weightKey = Id("Weight");
    static const HashedString dropKey = Id("Drop");
    static const HashedString rollsKey = Id("Rolls");
    for (EZNode::ChildIterator it(opportunity, node); it.IsValid(); it.Next())
    {
        const EZNode& element = it.Get();
        HashedString name;
        ReadName(element, "Name", name);
        // A cap that is not positive turns scaling off.
        float cap = -1.0f;
        float scalar = 1.0f;
        ReadFloat(element, "WeightCap", cap);
        ReadFloat(element, "WeightScalar", scalar);
        float sum = 0.0f;
        for (EZNode::ChildIterator r(roll, element); r.IsValid(); r.Next())
        {
            // The sum has to be complete before any entry is stored, hence two walks over the same
            // children.
            sum += r.Get().GetValue(weightKey).ToFloat();
        }
        float scale = 1.0f;
        // Weights that add up to nothing cannot be scaled to the cap.
        if (cap > 0.0f && std::isfinite(cap / sum))
        {
            // The weights are made to add up to the cap, whether that lowers or raises them: 1 and
            // 3 with a cap of 2 become 0.5 and 1.5, and with a cap of 8 become 2 and 6.
            scale = cap / sum;
        }
        // Elements that share a name feed one table, though each has its weights scaled on its
        // own.
        Opportunity& target = Opportunities[name.GetId()];
        for (EZNode::ChildIterator r(roll, element); r.IsValid(); r.Next())
        {
            Entry entry;
            entry.drop = r.Get().GetValue(dropKey);
            // The scalar comes after the cap, so it can take the total past it: 0.5 and 1.5 with a
            // scalar of 10 become 5 and 15.
            entry.weight = static_cast<float>(r.Get().GetValue(weightKey).ToFloat() * scale) * scalar;
            target.entries.Add(entry);
        }
        if (element.HasValue(rollsKey))
        {
            target.rolls = element.GetValue(rollsKey).ToInt();
        }
    }
    ReadName(node, "AttPoint", AttachPoint);
    ReadFloat(node, "Radius", Radius);
    ReadFloat(node, "VelX", VelX);
    ReadFloat(node, "VelY", VelY);
    ReadFloat(node, "VelXRange", VelXRange);
    ReadFloat(node, "VelYRange", VelYRange);
}

HashedString LootComponent::GetDataName() const
{
    static const HashedString name = Id("Loot");
    return name;
}

// Lays the weights end to end and finds the stretch that holds the drawn point. It returns -1 when
// the list is empty or the weights total zero. Without a draw the point is 0, which picks the
// first entry with a positive weight.
int32_t LootComponent::PickEntry(const VArray<Entry>& entries, bool drawn, uint32_t u)
{
    double total = 0.0;
    for (uint32_t i = 0; i < entries.count; ++i)
    {
        total += entries[i].weight;
    }
    // u / 2^32 < 1 exactly in double, so r stays below the total.
    const double r = drawn ? static_cast<double>(u) * 0x1p-32 * total : 0.0;
    double c = 0.0;
    for (uint32_t i = 0; i < entries.count; ++i)
    {
        const double next = c + entries[i].weight;
        // Weights 1 and 3 cover 0 to 1 and 1 to 4. A draw of 2^30 is a quarter of the range, so r
        // = 1 and the second entry is taken. The upper end is excluded, so an entry of weight 0
        // has no width and cannot be picked.
        if (c <= r && r < next)
        {
            return static_cast<int32_t>(i);
        }
        c = next;
    }
    return -1;
}

void LootComponent::Roll(const VVec2* position, const HashedString* trigger)
{
    VEntity* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    // The origin stays in use when the component that should supply the place is absent. A named
    // attach point without an animation component ends here too and does not fall back to the
    // entity's position.
    VVec2 at(0.0f, 0.0f);
    if (position != nullptr)
    {
        at = *position;
    }
    else if (AttachPoint.IsNone())
    {
        if (const VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>())
        {
            at = VVec2(spatial->Current.position.x, spatial->Current.position.y);
        }
    }
    else if (const VAnimComponent* anim = owner->GetComponent<VAnimComponent>())
    {
        anim->GetFrameAttachPoint(AttachPoint, at.x, at.y);
    }
    VRNGComponent* rng = owner->GetComponent<VRNGComponent>();
    for (auto it = Opportunities.Begin(); it.IsValid(); it.Next())
    {
        // A null trigger lets every opportunity through; otherwise only the one with that id is
        // rolled.
        if (trigger != nullptr && it.node->key != trigger->GetId())
        {
            continue;
        }
        const Opportunity& opportunity = it.node->value;
        for (int32_t n = 0; n < opportunity.rolls; ++n)
        {
            // Each roll takes one number from the stream, even when nothing ends up being dropped,
            // so the number of rolls affects later draws from it.
            const uint32_t u = rng != nullptr ? rng->GetOrCreateStream(RNGStream).generator.Next() : 0u;
            const int32_t picked = PickEntry(opportunity.entries, rng != nullptr, u);
            if (picked >= 0)
            {
                SpawnDrop(opportunity.entries[static_cast<uint32_t>(picked)], at);
            }
        }
    }
}

void LootComponent::SpawnDrop(const Entry& entry, const VVec2& position)
{
    // An entry without a drop name is a way to give "nothing" a share of the weight.
    if (entry.drop.IsEmpty())
    {
        return;
    }
    HolmakGame* game = dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
    if (game == nullptr)
    {
        return;
    }
    const VString path = game->ResolveCampaignPath(entry.drop + ".vdd");
    const HashedString definition = path.IsEmpty() ? HashedString() : path.ToHashedId();
    VEntity* spawned = SpawnEntity<VEntity>(definition);
    if (spawned == nullptr)
    {
        return;
    }
    // The entity joins the game before its spatial component is checked, so one without that
    // component still exists but gets no position or velocity from here.
    game->GetEntities().Add(spawned);
    VSpatialComponent* spatial = spawned->GetComponent<VSpatialComponent>();
    if (spatial == nullptr)
    {
        return;
    }
    VEntity* owner = GetOwner();
    VRNGComponent* rng = owner != nullptr ? owner->GetComponent<VRNGComponent>() : nullptr;
    VVec2 p = position;
    if (rng != nullptr)
    {
        // The draws come from the stream in a fixed order: angle, distance, then the two velocity
        // parts. Reordering them would change where drops land for the same stream state.
        const float angle = rng->RandomFloat(RNGStream) * kTwoPi;
        const float d = rng->RandomFloatOpenZero(RNGStream) * Radius;
        p.x += TableSin(angle + kHalfPi) * d;
        p.y += TableSin(angle) * d;
    }
    // Only x and y follow the scatter; the height from the drop's own definition is kept.
    spatial->Current.position = VVec3(p.x, p.y, spatial->Current.position.z);
    VVec2 v(VelX, VelY);
    if (const VFacingComponent* facing = owner != nullptr ? owner->GetComponent<VFacingComponent>() : nullptr)
    {
        // Mirroring applies to the base velocity alone, before the random spread is added, so
        // drops fly the way the owner faces.
        const VVec3 mirror = facing->GetMirrorScale();
        v.x *= mirror.x;
        v.y *= mirror.y;
    }
    if (rng != nullptr)
    {
        const float a = rng->RandomFloat(RNGStream);
        const float b = rng->RandomFloat(RNGStream);
        // The spread is centred on the base value: a range of 4 with a draw of 0.75 adds -2 + 3 =
        // 1.
        v.x += -VelXRange / 2.0f + VelXRange * a;
        v.y += -VelYRange / 2.0f + VelYRange * b;
    }
    spatial->Current.velocity = VVec3(v.x, v.y, 0.0f);
    spatial->ResetHistory();
}
