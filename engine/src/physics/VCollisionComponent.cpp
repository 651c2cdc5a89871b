// VCollisionComponent: definition, body switching, enabling and touches.
#include "physics/VCollisionComponent.h"
#include "physics/ComponentHooks.h"
#include "physics/VFrobComponent.h"
#include "physics/VPickupComponent.h"
#include "physics/VSpawnComponent.h"

#include "entities/ComponentMessages.h"
#include "entities/ComponentRegistry.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptTargets.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "foundation/PlayerBaseProbe.h"
#include "foundation/TextUtils.h"
#include "foundation/VLog.h"
#include "foundation/VTickMgr.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/CollisionQueries.h"
#include "physics/ScriptSpatialHooks.h"
#include "physics/TileTypes.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionOwner.h"
#include "physics/VCollisionPoint.h"
#include "physics/VCollisionWorld.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VPusherComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpriteComponent.h"
#include "physics/VSurfaceOverrideComponent.h"
#include "physics/WorldComponents.h"
#include "shell/VBaseGame.h"

#include <cmath>
#include <string>

namespace
{
// Loads an entity's named collision primitives, chooses which switchable one is active, and turns
// touches on them into component events and listener calls. Loading wires static callbacks into
// each box; those find their way back from the primitive to its entity's component, so they hold
// no pointer to it. Switching bodies tests the new one for obstruction first and queues it when
// blocked, to be retried later. Event handlers may destroy objects, so the touch code keeps
// handles and resolves them again after handlers have run. The end of the file registers the
// physics components and installs their hooks.
constexpr uint8_t kTickMask = 6;

HashedString EmptyName()
{
    static const HashedString id = HashedString::FromText("");
    return id;
}

void LogRefusal(const std::string& what)
{
    VLog::Log("Collision: " + what);
}

const char* TextOf(const VString& text)
{
    return text.GetText() != nullptr ? text.GetText() : "";
}

// The hex reader's value, or false when the text has more than eight digit
// places after its leading zeros (the reader would silently drop bits).
bool ReadMask(const VString& text, uint32_t& out)
{
    // Characters that are not hex digits count as zeros until the first nonzero digit, so a prefix
    // costs nothing: "0x00FF" has two places. After that digit every character counts.
    const char* c = TextOf(text);
    int places = 0;
    bool started = false;
    for (const char* p = c; *p != 0; ++p)
    {
        const bool zero = (*p < '1' || *p > '9') && !((*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F'));
        started = started || !zero;
        if (started)
        {
            ++places;
        }
    }
    if (places > 8)
    {
        return false;
    }
    out = static_cast<uint32_t>(ParseHex(c));
    return true;
}

// A missing child or a missing "Vector" inside it gives zero and counts as success. False means a
// component was out of range; out then holds the refused values, so callers must drop it.
bool ReadVector(const EZNode& element, HashedString child, VVec3& out)
{
    static const HashedString vector = HashedString::FromText("Vector");
    static const HashedString x = HashedString::FromText("X");
    static const HashedString y = HashedString::FromText("Y");
    static const HashedString z = HashedString::FromText("Z");
    out = VVec3();
    EZNode& holder = const_cast<EZNode&>(element).FindChild(0, child);
    if (holder.IsNull())
    {
        return true;
    }
    const EZNode& v = holder.FindChild(0, vector);
    if (v.IsNull())
    {
        return true;
    }
    out = VVec3(v.GetValue(x).ToFloat(), v.GetValue(y).ToFloat(), v.GetValue(z).ToFloat());
    const float all[3] = {out.x, out.y, out.z};
    for (float f : all)
    {
        // Written as a negated "<=" so that a NaN, which fails every comparison, is refused along
        // with infinities and values that are too large.
        if (!(std::fabs(f) <= kMaxCollisionExtent))
        {
            return false;
        }
    }
    return true;
}

bool TextIs(const VString& text, const char* word)
{
    return text.EqualsNoCase(word);
}

int32_t ResponseOf(const VString& text)
{
    // The index of the word is the response value returned, so the order of this list must stay in
    // step with the response constants.
    static const char* const words[] = {"stop", "slide", "redirect", "bounce", "penetrate"};
    for (int32_t i = 0; i < 5; ++i)
    {
        if (TextIs(text, words[i]))
        {
            return i;
        }
    }
    LogRefusal("unknown response \"" + std::string(TextOf(text)) + "\" taken as slide");
    return kResponseSlide;
}

bool AnswerTrue(VCollisionInterface*, VCollisionInterface*, const VCollisionResult*, void*, void*)
{
    return true;
}

// Null when the primitive has no entity or its entity has no collision component; the callbacks
// below treat that as nothing to do.
VCollisionComponent* ComponentOf(VCollisionInterface* primitive)
{
    VEntity* entity = GetCollisionEntity(primitive);
    return entity != nullptr ? entity->GetComponent<VCollisionComponent>() : nullptr;
}

// The type check is what makes the cast valid. Null covers both a destroyed object and a handle to
// something else.
VCollisionInterface* LiveCollisionObject(Handle handle)
{
    VRTTIBase* object = handle.Resolve();
    return object != nullptr && object->IsA(VCollisionInterface::StaticTypeId())
               ? static_cast<VCollisionInterface*>(object)
               : nullptr;
}

// Fires the event, then calls the listeners, unless the event's handlers
// destroyed the component.
void Notify(VCollisionInterface* box, VCollisionInterface* other, const VCollisionResult* record,
            HashedString eventId, VCollisionComponent::ListenerList VCollisionComponent::*listeners)
{
    VCollisionComponent* component = ComponentOf(box);
    if (component == nullptr)
    {
        return;
    }
    // The handle is taken before the event fires, because the raw pointer may dangle afterwards.
    const Handle self = component->GetHandle();
    FireComponentEvent(component, eventId, self, other != nullptr ? other->GetHandle() : Handle());
    VRTTIBase* alive = self.Resolve();
    if (alive == nullptr)
    {
        return;
    }
    // The listeners get the owner read from the component as resolved after the event, not one
    // remembered from before it.
    component = static_cast<VCollisionComponent*>(alive);
    (component->*listeners).Invoke(component->GetOwner(), box, other, record, nullptr);
}

// A killed entity stops colliding.
void DisableCollisionOnKill(VEntity* entity)
{
    if (VCollisionComponent* collision =
            entity != nullptr ? entity->GetComponent<VCollisionComponent>() : nullptr)
    {
        // Goes through SetEnabled so that every primitive is switched off, the points included.
        // Switching off collects no primitives, so a kill reports no touches from here.
        collision->SetEnabled(false);
    }
}

// Lets a cast that starts at a collision shape carry on at the spatial component of the shape's
// owner. Objects that are not shapes, and shapes without an owner, give null.
VRTTIBase* ShapeOwner(VRTTIBase* object)
{
    if (object == nullptr || !object->IsA(VCollisionInterface::StaticTypeId()))
    {
        return nullptr;
    }
    VCollisionOwner* owner = static_cast<VCollisionInterface*>(object)->GetOwner();
    return owner != nullptr ? owner->GetSpatialComponent() : nullptr;
}

bool IsPlayerEntity(VEntity* entity)
{
    const VBaseGame* game = StoredGame();
    return game != nullptr && ObjectCast<VEntity>(game->GetPlayerHandle()) == entity;
}
} // namespace

// An empty active name means "use the default primitive", while None in QueuedPrimitive means
// nothing is waiting. The two are not interchangeable.
VCollisionComponent::VCollisionComponent()
    : DefaultPrimitive(EmptyName()), ActivePrimitive(EmptyName()), QueuedPrimitive(HashedString::None())
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

VCollisionComponent::~VCollisionComponent()
{
    // The component owns its primitives, so they are deleted here. The tick manager is looked up
    // with GetExisting, and the removal is skipped when there is none.
    DestroyPrimitives();
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

HashedString VCollisionComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Collision");
    return name;
}

// Each value is read only when the node has it, so an absent one keeps what the component already
// holds. A refused sweep mask also leaves Sweep as it was.
void VCollisionComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString sweep = HashedString::FromText("Sweep");
    static const HashedString blocker = HashedString::FromText("Blocker");
    static const HashedString shallow = HashedString::FromText("ShallowLedge");
    static const HashedString primitive = HashedString::FromText("Primitive");
    if (node.HasValue(sweep) && !ReadMask(node.GetValue(sweep), Sweep))
    {
        LogRefusal("refused a sweep mask wider than 32 bits");
    }
    if (node.HasValue(blocker))
    {
        Blocker = TextIs(node.GetValue(blocker), "true");
    }
    if (node.HasValue(shallow))
    {
        ShallowLedge = TextIs(node.GetValue(shallow), "true");
    }
    for (EZNode::ChildIterator it(primitive, node); it.IsValid(); it.Next())
    {
        LoadPrimitive(it.Get());
    }
}

// An element with a type creates a primitive, replacing any of the same name; one without a type
// only adjusts the primitive already stored. The filter, default and response settings below apply
// to either. A refused shape returns before anything is stored, so an earlier primitive of that
// name stays.
void VCollisionComponent::LoadPrimitive(const EZNode& element)
{
    static const HashedString nameKey = HashedString::FromText("Name");
    static const HashedString typeKey = HashedString::FromText("Type");
    static const HashedString extents = HashedString::FromText("Extents");
    static const HashedString offset = HashedString::FromText("Offset");
    static const HashedString filter = HashedString::FromText("Filter");
    static const HashedString defaultKey = HashedString::FromText("Default");
    static const HashedString response = HashedString::FromText("Response");

    const HashedString name =
        element.HasValue(nameKey) ? element.GetValue(nameKey).ToHashedId() : HashedString::None();
    // Looked up before the type is read, so that an element without one has something to adjust.
    // An empty name finds the default primitive.
    VCollisionInstance* p = FindPrimitive(name);
    if (element.HasValue(typeKey))
    {
        const VString& type = element.GetValue(typeKey);
        VCollisionOwner* owner = collisionentity::CollisionOwner(GetOwner());
        if (TextIs(type, "Box"))
        {
            VVec3 h;
            VVec3 o;
            // Both vectors are checked before the box is allocated, so the early return has
            // nothing to free.
            if (!ReadVector(element, extents, h) || !ReadVector(element, offset, o))
            {
                LogRefusal("refused a box whose extents or offset are not finite or too large");
                return;
            }
            // A box of odd whole width on whole coordinates keeps its sides on
            // whole coordinates.
            if (static_cast<int32_t>(2.0f * h.x) % 2 == 1)
            {
                o.x += 0.5f;
            }
            if (static_cast<int32_t>(2.0f * h.y) % 2 == 1)
            {
                o.y += 0.5f;
            }
            // A box with no height given, or a negative one, gets a half height of 1.
            if (h.z <= 0.0f)
            {
                h.z = 1.0f;
            }
            auto* box = new VCollisionBox();
            box->HalfExtents = h;
            box->SetOffset(o);
            box->SetOwner(owner);
            // Switchable boxes take turns: SetEnabled turns on only the active one. Points are
            // marked not switchable below and follow the component's own state.
            box->SetSwitchable(true);
            // These callbacks are static and receive the box, so they need no pointer to this
            // component. Points get none of them and so raise no touch events here.
            box->TouchedOtherCallbacks.Add(&VCollisionComponent::OnTouchedOtherCallback);
            box->TouchedByOtherCallbacks.Add(&VCollisionComponent::OnTouchedByOtherCallback);
            box->BlocksCallbacks.Add(&VCollisionComponent::BlockerCallback);
            box->BlocksContactCallbacks.Add(&VCollisionComponent::ShallowLedgeCallback);
            box->ReportsContactCallbacks.Add(&AnswerTrue);
            StorePrimitive(name, box);
            p = box;
        }
        else if (TextIs(type, "Point"))
        {
            VVec3 o;
            if (!ReadVector(element, offset, o))
            {
                LogRefusal("refused a point whose offset is not finite or too large");
                return;
            }
            auto* point = new VCollisionPoint();
            point->SetOffset(o);
            point->SetOwner(owner);
            point->SetSwitchable(false);
            StorePrimitive(name, point);
            // A point starts with an empty filter. This must come before the filter value is read
            // below, or it would wipe out a mask given in the data.
            point->SetFilter(0);
            p = point;
        }
        else
        {
            LogRefusal("refused a primitive of unknown type \"" + std::string(TextOf(type)) + "\"");
            return;
        }
    }
    // Reached with null when an element has no type and names a primitive that was never stored;
    // it is skipped without a log line.
    if (p == nullptr)
    {
        return;
    }
    if (element.HasValue(filter))
    {
        uint32_t mask = 0;
        if (ReadMask(element.GetValue(filter), mask))
        {
            p->SetFilter(mask);
        }
        else
        {
            LogRefusal("refused a filter mask wider than 32 bits");
        }
    }
    if (element.HasValue(defaultKey))
    {
        // A true value also makes this primitive the default, so the last one marked true wins. A
        // false value only switches it off and leaves the default name alone.
        const bool on = ParseBool(TextOf(element.GetValue(defaultKey)));
        p->SetEnabled(on);
        if (on)
        {
            DefaultPrimitive = name;
        }
    }
    if (element.HasValue(response))
    {
        p->SetResponse(ResponseOf(element.GetValue(response)));
    }
}

void VCollisionComponent::StorePrimitive(HashedString name, VCollisionInstance* primitive)
{
    // The replaced primitive leaves the world before its slot is reused, so
    // no sweep meets a primitive the component no longer owns.
    if (auto* entry = Primitives.Find(name))
    {
        // The slot takes the new primitive before the old one is deleted, so a lookup during the
        // deletion cannot return a freed pointer.
        VCollisionInstance* old = entry->value;
        entry->value = primitive;
        delete old;
        return;
    }
    Primitives.Set(name, primitive);
}

void VCollisionComponent::DestroyPrimitives()
{
    for (auto it = Primitives.Begin(); it.IsValid(); it.Next())
    {
        delete it.node->value;
        // Cleared as the walk goes, so that a lookup made while later primitives are being deleted
        // finds null and not a freed one.
        it.node->value = nullptr;
    }
    Primitives.Clear();
}

// The empty name stands for the default primitive. The result is null when no primitive has the
// resulting name, so callers must check it.
VCollisionInstance* VCollisionComponent::FindPrimitive(HashedString name) const
{
    const HashedString key = name == EmptyName() ? DefaultPrimitive : name;
    const auto* entry = Primitives.Find(key);
    return entry != nullptr ? entry->value : nullptr;
}

HashedString VCollisionComponent::GetActivePrimitiveName() const
{
    return ActivePrimitive == EmptyName() ? DefaultPrimitive : ActivePrimitive;
}

VCollisionInstance* VCollisionComponent::GetActivePrimitive() const
{
    return FindPrimitive(GetActivePrimitiveName());
}

// Falls back to slide when there is no active primitive, the same answer an unknown response word
// gets.
int32_t VCollisionComponent::GetActiveResponse() const
{
    VCollisionInstance* active = GetActivePrimitive();
    return active != nullptr ? active->GetResponse() : kResponseSlide;
}

void VCollisionComponent::SetCurrentResponse(int32_t response)
{
    for (auto it = Primitives.Begin(); it.IsValid(); it.Next())
    {
        it.node->value->SetCurrentResponse(response);
    }
}

// Works in two passes: first every primitive gets its new state, then each enabled one with an
// owner is tested for what it already overlaps. Touch handlers therefore run only after all the
// states are set. Enabling an already enabled component reports its current overlaps again.
void VCollisionComponent::SetEnabled(bool on)
{
    const HashedString active = GetActivePrimitiveName();
    VArray<VCollisionResult> results;
    // Touch handlers may change the map, so the walk goes over a copy of it.
    VArray<Handle> primitives;
    for (auto it = Primitives.Begin(); it.IsValid(); it.Next())
    {
        // A switchable primitive that is not the active one stays off even when the component is
        // turned on.
        const bool on2 = on && !(it.node->value->IsSwitchable() && it.node->key != active);
        it.node->value->SetEnabled(on2);
        if (on2 && it.node->value->GetOwner() != nullptr)
        {
            primitives.Add(it.node->value->GetHandle());
        }
    }
    for (Handle handle : primitives)
    {
        // Handlers run for an earlier primitive may have destroyed this one or taken it from its
        // owner.
        VCollisionInterface* primitive = LiveCollisionObject(handle);
        if (primitive == nullptr || primitive->GetOwner() == nullptr)
        {
            continue;
        }
        // Emptied for each primitive, or the hits of the previous one would be reported again.
        results.count = 0;
        const uint32_t flags = 0;
        OverlapWorld(primitive->GetOwner()->GetPosition(), primitive, VCollisionWorld::GetInstance(), results,
                     &flags, &Sweep);
        for (const VCollisionResult& record : results)
        {
            // Both sides are resolved for every record, since the handlers of the record before
            // may have destroyed either.
            VCollisionInterface* x = LiveCollisionObject(record.Hit);
            primitive = LiveCollisionObject(handle);
            if (x == nullptr || primitive == nullptr)
            {
                continue;
            }
            // Neither side moved into the other, so each is told both that it touched and that it
            // was touched.
            primitive->NotifyTouchedOther(primitive, x, &record);
            primitive->NotifyTouchedByOther(primitive, x, &record);
            // Resolved again before the other side is told, because the first side's handlers may
            // have destroyed one of them.
            x = LiveCollisionObject(record.Hit);
            primitive = LiveCollisionObject(handle);
            if (x == nullptr || primitive == nullptr)
            {
                continue;
            }
            x->NotifyTouchedOther(x, primitive, &record);
            x->NotifyTouchedByOther(x, primitive, &record);
        }
    }
}

// Tests the named primitive at the entity's current position, whether or not it is enabled. A
// missing primitive or spatial owner counts as not obstructed.
bool VCollisionComponent::IsPrimitiveObstructed(HashedString name)
{
    VArray<VCollisionResult> results;
    VCollisionInstance* p = FindPrimitive(name);
    VCollisionOwner* spatial = collisionentity::CollisionOwner(GetOwner());
    bool obstructed = false;
    if (p != nullptr && spatial != nullptr)
    {
        const uint32_t flags = TraceStopAtContact | TraceSolidOnly;
        obstructed =
            OverlapWorld(spatial->GetPosition(), p, VCollisionWorld::GetInstance(), results, &flags, &Sweep);
    }
    // The hint tile values compared below must be set up before they are read.
    InitTileTypes();
    // A lone hit on a hint edge or hint wall does not stop a body switch. With two or more hits
    // the overlap result stands, even if one of them is a hint.
    if (results.count == 1 &&
        (results[0].Shape.Surface == PM_HTT_HintEdge || results[0].Shape.Surface == PM_HTT_HintWall))
    {
        return false;
    }
    return obstructed;
}

// Either switches at once or leaves the old primitive active and remembers the name. Asking for
// the name already active cancels a waiting switch, so a stale request cannot take effect later.
void VCollisionComponent::SetActivePrimitive(HashedString name)
{
    if (name == ActivePrimitive)
    {
        QueuedPrimitive = HashedString::None();
        return;
    }
    // An entity with an attachment component skips the obstruction test and switches at once.
    if (!collisionentity::HasComponentNamed(GetOwner(), "VAttachmentComponent") &&
        IsPrimitiveObstructed(name))
    {
        // Logged only when the queued name changes, so repeated retries of one blocked switch do
        // not fill the log.
        if (QueuedPrimitive != name)
        {
            VLog::Log(std::string("Queuing primitive ") + (name.GetText() != nullptr ? name.GetText() : "?") +
                      " for activation.");
        }
        QueuedPrimitive = name;
        return;
    }
    QueuedPrimitive = HashedString::None();
    VCollisionInstance* old = GetActivePrimitive();
    // The old primitive's state is read before it is switched off and handed to the new one, so
    // changing the body of a disabled component does not turn its collision on.
    const bool wasOn = old != nullptr && old->IsEnabled();
    if (old != nullptr)
    {
        old->SetEnabled(false);
    }
    // The name must change between the two steps, because GetActivePrimitive reads it: before this
    // line it finds the old primitive, after it the new one.
    ActivePrimitive = name;
    if (VCollisionInstance* fresh = GetActivePrimitive())
    {
        fresh->SetEnabled(wasOn);
    }
}

// Goes through SetActivePrimitive again, which repeats the obstruction test. A switch that is
// still blocked stays queued, and one that succeeds clears the queue.
void VCollisionComponent::RetryQueuedPrimitive()
{
    if (!QueuedPrimitive.IsNone())
    {
        SetActivePrimitive(QueuedPrimitive);
    }
}

// Reads Blocker at the time of the query, so changing the flag takes effect without touching the
// boxes.
bool VCollisionComponent::BlockerCallback(VCollisionInterface* box, VCollisionInterface*,
                                          const VCollisionResult*, void*, void*)
{
    VCollisionComponent* component = ComponentOf(box);
    return component != nullptr && component->Blocker;
}

// Decides for one contact: a non-blocker never blocks, and a blocker without ShallowLedge always
// does. A shallow ledge blocks only on contacts facing mostly up, and not while the mover is
// dropping through.
bool VCollisionComponent::ShallowLedgeCallback(VCollisionInterface* box, VCollisionInterface* mover,
                                               const VCollisionResult* record, void*, void*)
{
    VCollisionComponent* component = ComponentOf(box);
    if (component == nullptr || !component->Blocker)
    {
        return false;
    }
    if (!component->ShallowLedge)
    {
        return true;
    }
    // The limit is the cosine of 45 degrees. A normal tilted 30 degrees from up gives about 0.87
    // and blocks; one tilted 60 degrees gives 0.5 and lets the mover pass. Without a record there
    // is no normal to judge, so the answer is false.
    return record != nullptr && VVec3::Dot(record->Normal, gWorldUp) > 0.707107f &&
           !collisionentity::IsDroppingThrough(GetCollisionEntity(mover));
}

// Fires the specific event first and the general "OnTouch" second. The second is skipped when
// handlers of the first destroyed the box.
bool VCollisionComponent::OnTouchedOtherCallback(VCollisionInterface* box, VCollisionInterface* other,
                                                 const VCollisionResult* record, void*, void*)
{
    static const HashedString event = HashedString::FromText("OnTouchedOther");
    const Handle boxHandle = box->GetHandle();
    Notify(box, other, record, event, &VCollisionComponent::TouchedOtherListeners);
    if (LiveCollisionObject(boxHandle) != nullptr)
    {
        OnTouchCallback(box, other, record, nullptr, nullptr);
    }
    return false;
}

bool VCollisionComponent::OnTouchedByOtherCallback(VCollisionInterface* box, VCollisionInterface* other,
                                                   const VCollisionResult* record, void*, void*)
{
    static const HashedString event = HashedString::FromText("OnTouchedByOther");
    // Taken before Notify, since the box pointer cannot be trusted once handlers have run.
    const Handle boxHandle = box->GetHandle();
    Notify(box, other, record, event, &VCollisionComponent::TouchedByOtherListeners);
    if (LiveCollisionObject(boxHandle) != nullptr)
    {
        OnTouchCallback(box, other, record, nullptr, nullptr);
    }
    return false;
}

// The shared tail of both touch directions, so a listener here hears of a contact whichever side
// caused it.
bool VCollisionComponent::OnTouchCallback(VCollisionInterface* box, VCollisionInterface* other,
                                          const VCollisionResult* record, void*, void*)
{
    static const HashedString event = HashedString::FromText("OnTouch");
    Notify(box, other, record, event, &VCollisionComponent::TouchListeners);
    return false;
}

namespace
{
// False means the object has no basing component. An entity that has one but stands on nothing
// gives true with a base of 0, so callers can tell the two apart. The base leaves as a plain
// number for comparison.
bool PlayerBaseOf(VRTTIBase* object, uintptr_t& base)
{
    const VBasingComponent* basing = ObjectCast<VBasingComponent>(object);
    if (basing == nullptr)
    {
        return false;
    }
    base = reinterpret_cast<uintptr_t>(basing->Base);
    return true;
}
} // namespace

void RegisterPhysicsComponents()
{
    // The tile types are set up before any component class is registered.
    InitTileTypes();
    RegisterComponentClass<VCollisionComponent>();
    RegisterComponentClass<VSurfaceOverrideComponent>();
    RegisterComponentClass<VSpatialComponent>();
    RegisterComponentClass<VPusherComponent>();
    RegisterComponentClass<VPhysicsComponent>();
    InstallPhysicsHooks();
    RegisterWorldComponents();
    RegisterComponentClass<VSpawnComponent>();
    RegisterComponentClass<VFrobComponent>();
    RegisterComponentClass<VPickupComponent>();
    InstallScriptComponentHooks();
    VSpriteComponent::Register();
    objectcast::SetShapeOwnerResolver(&ShapeOwner);
    GetCollisionEntityHooks().IsPlayer = &IsPlayerEntity;
    SetPlayerBaseProbe(&PlayerBaseOf);
    VFrobComponent::InstallPromptHooks();
    InstallScriptSpatialHooks();
    VDeleteComponent::KillHookList& hooks = VDeleteComponent::GetKillHooks();
    // The check keeps a repeated call from adding the kill hook twice.
    if (!hooks.callbacks.Contains(&DisableCollisionOnKill))
    {
        hooks.Add(&DisableCollisionOnKill);
    }
}
