// CrawlComponent: clinging, corners and the crawl's own motion.
#include "game/player/CrawlComponent.h"

#include "behaviours/VAnimComponent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/EZNodeAccessors.h"
#include "entities/VEntity.h"
#include "foundation/WorldUp.h"
#include "physics/CollisionQueries.h"
#include "physics/SpatialMotion.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionPoint.h"
#include "physics/VCollisionShape.h"
#include "physics/VCollisionWorld.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>

namespace
{
// Moves an entity round solid geometry by holding it to one of four sides and turning it a quarter
// at corners. Tick sets the speed along the side and probes for ground; a missing floor leads to
// OuterCorner, while contacts reported to OnContact lead to InnerCorner or a reversal. Both
// corners shift the box, then go through FinishTurn and SetSide to Cling, whose sweep starts or
// stops the crawl. PostTick integrates the resulting motion. Side and Direction together select
// the vectors used, so Side has to be valid before a corner is turned.
HashedString CrawlKey(const char* text)
{
    return HashedString::FromText(text);
}

// One list for every crawler's outer test.
VArray<VCollisionResult>& CrawlContacts()
{
    // Shared by Cling and Tick, so its contents last only until the next trace; each of them
    // empties it first.
    static VArray<VCollisionResult> contacts;
    return contacts;
}

VVec3 CrawlScaled(VVec3 v, float s)
{
    return VVec3::Scale(v, s);
}

VVec3 CrawlPlus(const VVec3& a, const VVec3& b)
{
    return VVec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

const VCollisionBox* CrawlBox(VEntity* owner)
{
    VCollisionComponent* collision = owner != nullptr ? owner->GetComponent<VCollisionComponent>() : nullptr;
    // Null for a missing owner, a missing collision component or an active primitive that is not a
    // box. Tick then skips the corner test.
    return collision != nullptr ? dynamic_cast<const VCollisionBox*>(collision->GetActivePrimitive()) : nullptr;
}

// With the half extents and an axis direction this gives the box's half size along that axis: (12,
// 8) against (0, -1) gives 8.
float CrawlAbsDot(const VVec3& a, const VVec3& b)
{
    return std::fabs(VVec3::Dot(a, b));
}
} // namespace

void CrawlComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString direction = CrawlKey("Direction");
    if (node.HasValue(direction))
    {
        const VString& text = node.GetValue(direction);
        if (text.EqualsNoCase("clockwise"))
        {
            Direction = 0;
        }
        else if (text.EqualsNoCase("counterclockwise"))
        {
            Direction = 1;
        }
    }
    // The saved keys are read after "Direction", so a saved "MyDirection" replaces the
    // definition's choice.
    EZNodeReadBool(node, CrawlKey("bCrawling"), Crawling);
    EZNodeReadBool(node, CrawlKey("bSuppressInnerTurnsThisTick"), SuppressInnerTurns);
    int32_t value = 0;
    // Side later indexes the direction tables, so a value outside 0 to 4 is dropped and the old
    // one kept. 0 means no side yet.
    if (EZNodeReadInt(node, CrawlKey("MySide"), value) && value >= 0 && value <= 4)
    {
        Side = value;
    }
    if (EZNodeReadInt(node, CrawlKey("MyDirection"), value) && (value == 0 || value == 1))
    {
        Direction = value;
    }
}

void CrawlComponent::PostSpawn(Handle, bool)
{
    if (owner == nullptr)
    {
        return;
    }
    VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>();
    if (spatial != nullptr)
    {
        // Clears the whole list first, so a repeated call does not register OnContact twice.
        // Callbacks added by others before this point are lost as well.
        spatial->ContactCallbacks.callbacks.RemoveAll();
        spatial->ContactCallbacks.Add(&CrawlComponent::OnContact);
    }
    VCollisionComponent* collision = owner->GetComponent<VCollisionComponent>();
    if (spatial != nullptr && collision != nullptr && collision->FindPrimitive(CrawlKey("OuterTest")) == nullptr)
    {
        auto* point = new VCollisionPoint();
        // The point stays disabled because it serves only as the shape that Tick hands to its
        // ground trace. It is created once, when no primitive of that name exists.
        point->SetEnabled(false);
        collision->StorePrimitive(CrawlKey("OuterTest"), point);
        point->SetOwner(spatial);
    }
    // Cling changes the physics switch only when Crawling changes, so an entity restored in
    // mid-crawl needs it set here.
    SetPhysicsSuppressed(Crawling);
    // A definition may have it crawling without a side; it clings as the top
    // side then, or its first corner would turn it onto no face at all.
    SetSide(Crawling && (Side < 1 || Side > 4) ? 1 : Side);
}

HashedString CrawlComponent::GetDataName() const
{
    static const HashedString name = CrawlKey("Crawl");
    return name;
}

void CrawlComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteBool(node, CrawlKey("bCrawling"), Crawling);
    EZNodeWriteInt(node, CrawlKey("MySide"), Side);
    EZNodeWriteInt(node, CrawlKey("MyDirection"), Direction);
    EZNodeWriteBool(node, CrawlKey("bSuppressInnerTurnsThisTick"), SuppressInnerTurns);
}

VVec3 CrawlComponent::Movement() const
{
    // Entry 0 repeats the top side, so an entity without a side moves as one on top. The other
    // entries run round the outline: right along the top, down the right, left along the bottom,
    // up the left. Counterclockwise negates them.
    static const VVec3 clockwise[] = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    const VVec3 v = clockwise[Side >= 1 && Side <= 4 ? Side : 0];
    return Direction == 1 ? CrawlScaled(v, -1.0f) : v;
}

VVec3 CrawlComponent::IntoSurface() const
{
    // Entry 0 is never used; without a valid side the surface is taken to lie against world up.
    static const VVec3 into[] = {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    if (Side >= 1 && Side <= 4)
    {
        return into[Side];
    }
    return CrawlScaled(gWorldUp, -1.0f);
}

void CrawlComponent::SetPhysicsSuppressed(bool on)
{
    if (VPhysicsComponent* physics = owner != nullptr ? owner->GetComponent<VPhysicsComponent>() : nullptr)
    {
        physics->bSuppressPhysics = on;
    }
}

void CrawlComponent::SetSide(int32_t side)
{
    // Set before Cling, which reads it through IntoSurface to know where to sweep. If that sweep
    // finds nothing while crawling, Stop puts Side back to 1, so Side may differ from the argument
    // on return.
    Side = side;
    VAnimComponent* anim = owner != nullptr ? owner->GetComponent<VAnimComponent>() : nullptr;
    if (anim != nullptr && side >= 1 && side <= 4)
    {
        static const char* const names[] = {"Up", "Right", "Down", "Left"};
        anim->StopAllSequences(true);
        anim->PlaySequence(CrawlKey(names[side - 1]), false, -1.0f);
    }
    Cling(4.0f, 12.0f);
}

// Works in three steps: back off by lift, sweep the active primitive forward by reach, then take
// the contact position or undo the lift. With lift 4 and reach 12 it finds a surface up to 8 units
// beyond the starting position.
void CrawlComponent::Cling(float lift, float reach)
{
    VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    if (spatial == nullptr)
    {
        return;
    }
    const VVec3 d = IntoSurface();
    // Backing off first lets the sweep begin clear of a surface the box already touches or
    // slightly overlaps.
    spatial->Current.position = CrawlPlus(spatial->Current.position, CrawlScaled(d, -lift));
    bool found = false;
    VCollisionComponent* collision = owner->GetComponent<VCollisionComponent>();
    VCollisionInstance* primitive = collision != nullptr ? collision->GetActivePrimitive() : nullptr;
    VCollisionWorld* world = VCollisionWorld::GetExisting();
    if (primitive != nullptr && world != nullptr)
    {
        const VVec3 from = spatial->Current.position;
        const VVec3 to = CrawlPlus(from, CrawlScaled(d, reach));
        VArray<VCollisionResult>& contacts = CrawlContacts();
        contacts.RemoveAll();
        const uint32_t flags = TraceStopAtContact;
        const uint32_t mask = kSolidMask;
        if (!TraceWorld(from, to, primitive, world, contacts, &flags, &mask) && contacts.count != 0)
        {
            found = true;
            spatial->Current.position = contacts[0].Position;
        }
    }
    if (!found)
    {
        // Nothing was met, or there was no primitive or world to test with: the lift is undone so
        // that a failed attempt does not move the entity.
        spatial->Current.position = CrawlPlus(spatial->Current.position, CrawlScaled(d, lift));
    }
    spatial->ResetHistory();
    if (found && !Crawling)
    {
        // With both arguments false Start does not call SetSide, which would lead straight back
        // into this method.
        Start(false, false);
    }
    else if (!found && Crawling)
    {
        Stop();
    }
}

// Takes the motion over from the physics. The flags choose where to cling: anywhere tries all four
// sides and wins over onFloor, which tries only the top. With neither, the entity keeps its
// current side and no sweep is made.
void CrawlComponent::Start(bool onFloor, bool anywhere)
{
    // A crawler that never had a side clings downwards as the top side
    // does; it must also turn its corners as the top side.
    if (Side < 1 || Side > 4)
    {
        Side = 1;
    }
    if (!Crawling)
    {
        // Holds off inner turns and reversals in OnContact until the next Tick clears it, so
        // contacts from the moment of attaching do not turn the crawler.
        SuppressInnerTurns = true;
        Crawling = true;
        if (VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr)
        {
            spatial->Current.velocity = VVec3();
            spatial->Current.acceleration = VVec3();
            spatial->ResetHistory();
        }
        SetPhysicsSuppressed(true);
    }
    if (anywhere)
    {
        for (int32_t side = 1; side <= 4; ++side)
        {
            SetSide(side);
            // A failed sweep inside SetSide has called Stop and a successful one has started the
            // crawl again, so Crawling tells whether this side held. Sides are tried in the order
            // top, right, bottom, left.
            if (Crawling)
            {
                return;
            }
        }
        SetSide(1);
        return;
    }
    if (onFloor)
    {
        SetSide(1);
    }
}

void CrawlComponent::Stop()
{
    // Leaves an entity that is not crawling alone; otherwise its running animations would be
    // stopped and its physics switched back on.
    if (!Crawling)
    {
        return;
    }
    Crawling = false;
    Side = 1;
    if (VAnimComponent* anim = owner != nullptr ? owner->GetComponent<VAnimComponent>() : nullptr)
    {
        anim->StopAllSequences(true);
    }
    SetPhysicsSuppressed(false);
}

// Needs an owner with a spatial component. The fallback to the previous step covers a velocity
// that has dropped to almost nothing, which has no usable direction.
VVec3 CrawlComponent::MoveDirection() const
{
    const VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>();
    VVec3 v = spatial->Current.velocity;
    if (VVec3::LengthSq(v) < 0.001f)
    {
        v = spatial->Previous.velocity;
    }
    VVec3 m;
    return VVec3::Normalize(m, v);
}

void CrawlComponent::Tick(float)
{
    SuppressInnerTurns = false;
    VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    if (spatial == nullptr)
    {
        return;
    }
    // Written anew each step, so whatever a contact or a turn did to the velocity lasts only until
    // here. It also gives OuterCorner a direction to work from.
    spatial->Current.velocity = CrawlScaled(Movement(), kSpeed);
    VCollisionComponent* collision = owner->GetComponent<VCollisionComponent>();
    if (collision == nullptr)
    {
        return;
    }
    const VCollisionBox* box = CrawlBox(owner);
    VCollisionInstance* outer = collision->FindPrimitive(CrawlKey("OuterTest"));
    VCollisionWorld* world = VCollisionWorld::GetExisting();
    if (box == nullptr || outer == nullptr || world == nullptr)
    {
        return;
    }
    const VVec3 d = IntoSurface();
    // The trace starts at the box's centre and runs two half sizes into the surface: with a half
    // height of 8 it covers 16 units, 8 inside the box and 8 below it. The ground therefore counts
    // as ended once the centre has passed the edge, not the leading side.
    const float h = CrawlAbsDot(box->HalfExtents, d);
    const VVec3 from = spatial->Current.position;
    VArray<VCollisionResult>& contacts = CrawlContacts();
    contacts.RemoveAll();
    const uint32_t flags = TraceStopAtContact;
    const uint32_t mask = kSolidMask;
    const bool clear = TraceWorld(from, CrawlPlus(from, CrawlScaled(d, 2.0f * h)), outer, world, contacts, &flags, &mask);
    static const HashedString hintEdge = CrawlKey("PM_HTT_HintEdge");
    static const HashedString hintWall = CrawlKey("PM_HTT_HintWall");
    // Copied out of the shared list before the turn, because OuterCorner reaches Cling, which
    // empties that list. The two hint surfaces force a turn even where ground was found.
    const HashedString surface = !clear && contacts.count != 0 ? contacts[0].Shape.Surface : HashedString();
    if (clear || surface == hintEdge || surface == hintWall)
    {
        OuterCorner();
    }
}

// Carries the box past the edge and down beside the new face. Clockwise on top with half size 8,
// ground at y 60 and the centre at (100, 52), it moves to (108, 60) plus twice the skin width
// downwards, and Side goes from 1 to 2. SetSide then sweeps left onto the face.
void CrawlComponent::OuterCorner()
{
    VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>();
    const VCollisionBox* box = CrawlBox(owner);
    const int32_t side = Direction == 0 ? Side + 1 : Side - 1;
    const VVec3 m = MoveDirection();
    const VVec3 n = Direction == 0 ? VVec3(-m.y, m.x, 0.0f) : VVec3(m.y, -m.x, 0.0f);
    const float h = box != nullptr ? CrawlAbsDot(box->HalfExtents, n) : 0.0f;
    const VCollisionWorld* world = VCollisionWorld::GetExisting();
    const float skin = world != nullptr ? world->SkinWidth : 0.0f;
    VVec3& at = spatial->Current.position;
    at = CrawlPlus(at, CrawlScaled(m, h));
    at = CrawlPlus(at, CrawlScaled(n, h));
    // Places the centre slightly beyond the corner's level, so the next ground trace meets the new
    // face instead of running along its edge.
    at = CrawlPlus(at, CrawlScaled(n, 2.0f * skin));
    spatial->ResetHistory();
    FinishTurn(side);
}

// Turns onto a wall ahead: clockwise from the top the next side is 4, since a wall met while
// moving right is touched on its left face. Here o points away from the old ground.
void CrawlComponent::InnerCorner()
{
    VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>();
    const VCollisionBox* box = CrawlBox(owner);
    const int32_t side = Direction == 0 ? Side - 1 : Side + 1;
    const VVec3 m = MoveDirection();
    const VVec3 o = Direction == 0 ? VVec3(m.y, -m.x, 0.0f) : VVec3(-m.y, m.x, 0.0f);
    // The difference of the half sizes along and across the movement. Half sizes 12 by 8 moving
    // right give 4, so the centre shifts 4 right and 4 up, which keeps a box whose width and
    // height swap in touch with both faces. A square box gives 0.
    const float k = box != nullptr ? CrawlAbsDot(box->HalfExtents, m) - CrawlAbsDot(box->HalfExtents, o) : 0.0f;
    VVec3& at = spatial->Current.position;
    at = CrawlPlus(at, CrawlScaled(m, k));
    at = CrawlPlus(at, CrawlScaled(o, k));
    spatial->ResetHistory();
    FinishTurn(side);
}

void CrawlComponent::FinishTurn(int32_t side)
{
    VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>();
    const VVec3 v = Movement();
    spatial->Current.velocity = Direction == 0 ? VVec3(-v.y, v.x, 0.0f) : VVec3(v.y, -v.x, 0.0f);
    // Closes the ring of sides: 5 becomes 1 and 0 becomes 4.
    side = side < 1 ? 4 : side > 4 ? 1 : side;
    SetSide(side);
}

// Sorts contacts by surface name: the solid list turns the crawler onto the surface, the reverse
// list sends it back, and other names have no effect.
bool CrawlComponent::OnContact(VEntity* entity, const VCollisionResult* contact, bool, bool, bool)
{
    CrawlComponent* crawl = entity != nullptr ? entity->GetComponent<CrawlComponent>() : nullptr;
    if (crawl == nullptr || contact == nullptr || crawl->SuppressInnerTurns)
    {
        return false;
    }
    static const HashedString solid[] = {CrawlKey("PM_HTT_Solid"), CrawlKey("PM_HTT_Ice"), CrawlKey("PM_HTT_NoEffects"),
                                         CrawlKey("PM_HTT_Soft"), CrawlKey("PM_HTT_Hard")};
    static const HashedString reverse[] = {CrawlKey("PM_HTT_NoClimb"), CrawlKey("PM_HTT_VoidSolid")};
    const HashedString surface = contact->Shape.Surface;
    for (const HashedString& s : solid)
    {
        if (surface == s)
        {
            crawl->InnerCorner();
            return false;
        }
    }
    for (const HashedString& s : reverse)
    {
        if (surface == s)
        {
            // Direction decides the movement from the next Tick on; the current velocity is
            // negated too, so that both agree within this step.
            crawl->Direction = crawl->Direction == 0 ? 1 : 0;
            VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
            if (spatial != nullptr)
            {
                spatial->Current.velocity = CrawlScaled(spatial->Current.velocity, -1.0f);
            }
            return false;
        }
    }
    return false;
}

void CrawlComponent::PostTick(float dt)
{
    VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    if (spatial == nullptr)
    {
        return;
    }
    const VBasingComponent* basing = owner->GetComponent<VBasingComponent>();
    // An entity that stands on a base is not integrated here.
    if (basing != nullptr && basing->Base != nullptr)
    {
        return;
    }
    VHealthComponent* health = VHealthComponent::ResolveWeakPoint(owner->GetComponent<VHealthComponent>());
    // A frozen entity is still integrated, but with a step of 0, so no time passes for its motion.
    IntegrateSpatial(spatial, health != nullptr && health->IsFrozen() ? 0.0f : dt);
}
