// TraceWorld and OverlapWorld.
#include "physics/CollisionQueries.h"

#include "entities/VComponent.h"
#include "entities/VEntity.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/CollisionMath.h"
#include "physics/ShapeTests.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInterface.h"
#include "physics/VCollisionOwner.h"
#include "physics/VCollisionWorld.h"
#include "physics/VSurfaceOverrideComponent.h"

using namespace collisionmath;

// Sweeps a primitive through the world and lists its contacts, or lists what it overlaps at one
// place. TraceWorld works in passes: it gathers candidates around the remaining path, filters
// them, keeps the earliest contact and lets ResolveSweepContact bend or end the path, until a pass
// finds nothing or the limit of blocking contacts is reached. Contacts already recorded feed back
// into the filter of later passes. OverlapWorld runs the same filter once. Traces share static
// scratch lists, so one must not start inside another, for example from an owner's OnContact.
float gRedirectPlaneWeight = 0.0f;
// At weight 0 a deflected path keeps just the motion left along the surface; at 1 it gets back the
// length lost against it. This weight governs the part along world up, the other the part across
// it.
float gRedirectUpWeight = 0.0f;

namespace
{
// Ends a trace in a corner whose surfaces would keep deflecting it from one to the other. Contacts
// that do not block are not counted.
constexpr int32_t kMaxBlockingContacts = 5;

// Kept between calls to reuse its storage; SweepAgainst empties it before and after use.
VArray<VCollisionShape>& ScratchShapes()
{
    static VArray<VCollisionShape> shapes;
    return shapes;
}

// The candidate list of one pass, reused like the shapes.
VArray<VCollisionInterface*>& ScratchCandidates()
{
    static VArray<VCollisionInterface*> candidates;
    return candidates;
}

// Writes spatialOut in every case, null when the object has no owner or the owner no spatial
// component.
VEntity* EntityOf(VCollisionInterface* object, VComponent** spatialOut)
{
    VCollisionOwner* owner = object->GetOwner();
    VComponent* spatial = owner != nullptr ? owner->GetSpatialComponent() : nullptr;
    *spatialOut = spatial;
    return spatial != nullptr ? spatial->GetOwner() : nullptr;
}

bool HasCollisionComponent(VEntity* entity)
{
    return entity != nullptr && entity->GetComponent<VCollisionComponent>() != nullptr;
}

bool HasComponentOfType(VEntity* entity, uint32_t typeId)
{
    return entity != nullptr && entity->FindComponent(typeId) != nullptr;
}

// Looked up once: naming a class interns its name under the table's lock.
uint32_t BasingTypeId()
{
    static const uint32_t id = VRTTIBase::TypeIdOfName("VBasingComponent");
    return id;
}

uint32_t AttachmentTypeId()
{
    static const uint32_t id = VRTTIBase::TypeIdOfName("VAttachmentComponent");
    return id;
}

bool HasBasing(VEntity* entity)
{
    return HasComponentOfType(entity, BasingTypeId());
}

// What a query needs of its own primitive's entity, looked up once per query
// rather than once per candidate, and only when a candidate gets that far:
// most queries meet none.
class MoverFacts
{
public:
    explicit MoverFacts(VCollisionInterface* primitive) : primitive(primitive) {}

    // The comma operator finishes the lookup before the member is read; returning the member alone
    // would give its unset default.
    bool HasOwner() { return Look(kOwner), hasOwner; }
    VComponent* Spatial() { return Look(kOwner), spatial; }
    VEntity* Entity() { return Look(kOwner), entity; }
    bool Basing() { return Look(kBasing), basing; }
    bool Attachment() { return Look(kAttachment), attachment; }
    VSurfaceOverrideComponent* Overrides() { return Look(kOverrides), overrides; }

private:
    enum : uint8_t
    {
        kOwner = 1,
        kBasing = 2,
        kAttachment = 4,
        kOverrides = 8
    };

    void Look(uint8_t what)
    {
        if ((known & what) != 0)
        {
            return;
        }
        // The other facts are read from the entity, so the owner is looked up first whichever was
        // asked for. The bit in known, not the pointer, marks a fact as found, so a null answer is
        // remembered too.
        if ((known & kOwner) == 0)
        {
            hasOwner = primitive->GetOwner() != nullptr;
            entity = EntityOf(primitive, &spatial);
            known |= kOwner;
        }
        if (what == kBasing)
        {
            basing = HasBasing(entity);
        }
        else if (what == kAttachment)
        {
            attachment = HasComponentOfType(entity, AttachmentTypeId());
        }
        else if (what == kOverrides)
        {
            overrides = entity != nullptr ? entity->GetComponent<VSurfaceOverrideComponent>() : nullptr;
        }
        known |= what;
    }

    VCollisionInterface* primitive;
    uint8_t known = 0;
    bool hasOwner = false;
    VComponent* spatial = nullptr;
    VEntity* entity = nullptr;
    bool basing = false;
    bool attachment = false;
    VSurfaceOverrideComponent* overrides = nullptr;
};

bool SkipForEntities(VCollisionInterface* x, VCollisionInterface* primitive, MoverFacts& mover,
                     uint32_t flags)
{
    // With no owner on one side there are no entities to compare, so none of the rules below
    // applies.
    if (x->GetOwner() == nullptr || !mover.HasOwner())
    {
        return false;
    }
    VComponent* sx = nullptr;
    VEntity* ex = EntityOf(x, &sx);
    VEntity* ep = mover.Entity();
    // A solid-only trace drops an object that does not block, but just when its entity has a
    // collision component; others stay in.
    if ((flags & TraceSolidOnly) != 0 && HasCollisionComponent(ex) && !x->Blocks(primitive, nullptr))
    {
        return true;
    }
    // Keeps a primitive from hitting other shapes of its own entity.
    if (ex != nullptr && ep != nullptr && (sx == mover.Spatial() || ex == ep))
    {
        return true;
    }
    // What rests on the mover does not obstruct it. The reverse, the mover's own base, is ignored
    // just for a mover with an attachment component.
    if (HasBasing(ex) && mover.Basing())
    {
        if (collisionentity::IsBasedOn(ex, ep))
        {
            return true;
        }
        if (collisionentity::IsBasedOn(ep, ex) && mover.Attachment())
        {
            return true;
        }
    }
    return false;
}

// True to skip the candidate.
bool TraceFilter(VCollisionInterface* x, VCollisionInterface* primitive, MoverFacts& mover,
                 const VBounds& bounds, const uint32_t* flags, const uint32_t* mask,
                 const VArray<VCollisionResult>& results)
{
    if (x == primitive || x->IsDetached() || !x->FilterTest(flags, mask))
    {
        return true;
    }
    // Every test here only decides whether to skip, so the cheap bounds test
    // goes before the entity lookups; the answer is the same.
    VBounds xb;
    x->PaddedBounds(xb);
    // Compares x and y and leaves z out. Bounds that merely touch are kept for the exact test.
    if (xb.min.x > bounds.max.x || xb.min.y > bounds.max.y || bounds.min.x > xb.max.x ||
        bounds.min.y > xb.max.y)
    {
        return true;
    }
    if (SkipForEntities(x, primitive, mover, flags != nullptr ? *flags : 0))
    {
        return true;
    }
    const Handle handle = x->GetHandle();
    // A contact that does not block leaves the path unchanged, so the next pass would meet the
    // same object again; this drops it unless it blocks or allows another hit.
    for (const VCollisionResult& record : results)
    {
        if (record.Hit == handle && !x->Blocks(primitive, &record) && !x->CanRehit(&record))
        {
            return true;
        }
    }
    return false;
}

void SweepAgainst(VCollisionInterface* x, VCollisionInterface* primitive, MoverFacts& mover,
                  const VArray<VCollisionResult>& results, const VBounds& bounds, VCollisionResult& best,
                  const VVec3& a, const VVec3& b)
{
    VArray<VCollisionShape>& shapes = ScratchShapes();
    shapes.count = 0;
    VCollisionResult local;
    if (x->GenerateShapes(results, shapes, primitive, primitive, bounds))
    {
        for (uint32_t i = 0; i < shapes.count; ++i)
        {
            if (!TestShape(shapes[i], a, b, local))
            {
                continue;
            }
            // Kept apart from Normal, which the owner may change in OnContact; the deflection uses
            // this one.
            local.ShapeNormal = local.Normal;
            // Of two contacts at the same time the first found stays. The negated test also turns
            // away a NaN time.
            if (!(local.Time < best.Time))
            {
                continue;
            }
            local.Hit = x->GetHandle();
            local.Shape = shapes[i];
            // Mapped before the questions below, so that they and OnContact see the mover's
            // version of the surface.
            if (VSurfaceOverrideComponent* overrides = mover.Overrides())
            {
                VSurfaceOverrideComponent::MapSurface(overrides, local.Shape.Surface);
            }
            // Takes a contact that is reported without blocking, or one that blocks; an object
            // that does neither is passed through unrecorded.
            const bool accepted = (x->ReportsContact(primitive, &local) && !x->Blocks(primitive, &local)) ||
                                  x->BlocksContact(primitive, &local);
            if (accepted)
            {
                best = local;
                // Runs each time a nearer contact is found, so the owner may hear of contacts that
                // a later candidate replaces.
                if (VCollisionOwner* owner = primitive->GetOwner())
                {
                    const VVec3 shapeNormal = best.ShapeNormal;
                    owner->OnContact(best);
                    best.ShapeNormal = shapeNormal;
                }
            }
        }
    }
    shapes.count = 0;
}

// A recorded handle may outlive its object, so it is resolved anew and its type checked before the
// cast.
VCollisionInterface* LiveCollisionObject(Handle handle)
{
    VRTTIBase* object = handle.Resolve();
    return object != nullptr && object->IsA(VCollisionInterface::StaticTypeId())
               ? static_cast<VCollisionInterface*>(object)
               : nullptr;
}

void ResolveSweepContact(VCollisionInterface* primitive, VArray<VCollisionResult>& results, int32_t& count,
                         const VCollisionResult& best, VVec3& a, VVec3& b, bool& done, uint32_t flags)
{
    results.Add(best);
    VCollisionInterface* x = LiveCollisionObject(best.Hit);
    const bool blocking = x != nullptr && x->BlocksContact(primitive, &best);
    if (blocking)
    {
        ++count;
    }
    if (count >= kMaxBlockingContacts)
    {
        done = true;
    }
    // d is the whole path, m the part up to the contact and r the rest: a path of 10 hit at time
    // 0.4 splits into 4 and 6.
    const VVec3 d = Sub(b, a);
    VVec3 m = Mul(d, best.Time);
    const VVec3 r = Sub(d, m);
    // At the limit the trace ends at the contact itself, without a deflection.
    if (done)
    {
        b = Add(a, m);
        return;
    }
    if (!blocking)
    {
        return;
    }
    const VVec3& n = best.ShapeNormal;
    // The part of the remaining motion along the normal, which the surface takes away.
    const VVec3 p = Projected(r, n);
    VVec3 v;
    switch (primitive->GetCurrentResponse())
    {
        case kResponseSlide:
        case kResponseRedirect:
        {
            // On a floor with normal and up along y, r = (3, -4, 0) leaves t = (3, 0, 0), and r2
            // stretches it to the length of r, (5, 0, 0). A plane weight of 0.5 then gives (4, 0,
            // 0).
            const VVec3 t = Sub(r, p);
            const VVec3 r2 = Mul(Normalized(t), VVec3::Length(r));
            const VVec3 q = Projected(t, gWorldUp);
            const VVec3 w = Projected(r2, gWorldUp);
            float wPlane = gRedirectPlaneWeight;
            float wUp = gRedirectUpWeight;
            if (VCollisionOwner* owner = primitive->GetOwner())
            {
                owner->AdjustRedirectWeights(wPlane, wUp, false);
            }
            VVec3 alongUp;
            VVec3 acrossUp;
            VVec3::Lerp(alongUp, q, w, wUp);
            VVec3::Lerp(acrossUp, Sub(t, q), Sub(r2, w), wPlane);
            const VVec3 v2 = Add(alongUp, acrossUp);
            // Different weights for the two parts can tilt the sum out of the surface, so what
            // lies along the normal is removed again.
            v = Sub(v2, Projected(v2, n));
            break;
        }
        case kResponseBounce:
            // Taking the normal part off twice mirrors it: (3, -4, 0) on a floor becomes (3, 4,
            // 0).
            v = Sub(r, Mul(p, 2.0f));
            break;
        case kResponsePenetrate:
        {
            const VCollisionWorld* world = VCollisionWorld::GetExisting();
            const float skin = world != nullptr ? world->SkinWidth : 0.015f;
            // Restarts two skin widths past the contact, 0.03 with the fallback skin, so the next
            // pass does not begin on the same surface. The end of the path stays at b.
            m = Add(m, Mul(Normalized(d), 2.0f * skin));
            v = Sub(b, Add(a, m));
            break;
        }
        default:
            break;
    }
    // Drops the remaining motion but does not set done; the next pass still looks for contacts at
    // this point.
    if ((flags & TraceStopAtContact) != 0)
    {
        v = VVec3();
    }
    a = Add(a, m);
    b = Add(a, v);
}
} // namespace

// Pass results empty: records already in it influence the filter, are shifted with the rest at the
// end and make the answer false. True means that nothing was hit and the end record stands alone;
// null arguments give false and add no record.
bool TraceWorld(const VVec3& from, const VVec3& to, VCollisionInterface* primitive, VCollisionWorld* world,
                VArray<VCollisionResult>& results, const uint32_t* flags, const uint32_t* mask)
{
    if (primitive == nullptr || world == nullptr)
    {
        return false;
    }
    const uint32_t flagBits = flags != nullptr ? *flags : 0;
    const VVec3 offset = primitive->ScaledOffset();
    VVec3 a = Add(from, offset);
    VVec3 b = Add(to, offset);
    int32_t count = 0;
    bool done = false;
    VArray<VCollisionInterface*>& candidates = ScratchCandidates();
    MoverFacts mover(primitive);
    while (!done)
    {
        // Both start afresh in each pass, because the last contact may have sent the path outside
        // the earlier bounds.
        VCollisionResult best;
        VBounds bounds;
        primitive->SweptBounds(bounds, a, b, kBoundsPadSkin);
        world->CollectCandidates(bounds, candidates);
        for (uint32_t i = 0; i < candidates.count; ++i)
        {
            VCollisionInterface* x = candidates[i];
            if (!TraceFilter(x, primitive, mover, bounds, flags, mask, results))
            {
                SweepAgainst(x, primitive, mover, results, bounds, best, a, b);
            }
        }
        // Times are shares of the path, so one above 1 means nothing was met before its end.
        if (best.Time > 1.0f)
        {
            done = true;
        }
        else
        {
            ResolveSweepContact(primitive, results, count, best, a, b, done, flagBits);
        }
    }
    candidates.count = 0;
    // The caller moves the primitive to the end of the trace.
    world->NoteMoved(primitive);
    // The last record holds where the trace ended, whether or not anything was hit.
    VCollisionResult end;
    end.Position = b;
    results.Add(end);
    // The sweep ran with the shape's offset added; taking it off gives positions in the terms of
    // from and to.
    for (VCollisionResult& record : results)
    {
        record.Position = Sub(record.Position, offset);
    }
    return results.count == 1;
}

// Appends to results and also answers true for entries that were there before. Its lists are
// local, not the scratch lists of a trace.
bool OverlapWorld(const VVec3& position, VCollisionInterface* primitive, VCollisionWorld* world,
                  VArray<VCollisionResult>& results, const uint32_t* flags, const uint32_t* mask)
{
    if (primitive == nullptr || world == nullptr)
    {
        return results.count > 0;
    }
    const VVec3 p = Add(position, primitive->ScaledOffset());
    VBounds bounds;
    // A sweep from a point to itself: the primitive's bounds there, padded by the skin.
    primitive->SweptBounds(bounds, p, p, kBoundsPadSkin);
    VArray<VCollisionInterface*> candidates;
    world->CollectCandidates(bounds, candidates);
    MoverFacts mover(primitive);
    VArray<VCollisionResult> local;
    for (uint32_t i = 0; i < candidates.count; ++i)
    {
        VCollisionInterface* x = candidates[i];
        // results grows during the loop, so the filter also sees overlaps found earlier in this
        // query.
        if (TraceFilter(x, primitive, mover, bounds, flags, mask, results))
        {
            continue;
        }
        local.count = 0;
        if (x->Overlap(primitive, p, primitive, local))
        {
            results.Append(local);
        }
    }
    return results.count > 0;
}
