// VSpatialComponent: definition and saved state, the collision owner,
// interpolation, translation and the draw matrices.
#include "physics/VSpatialComponent.h"

#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VTickMgr.h"
#include "physics/SpatialEntityHooks.h"
#include "shell/VBaseGame.h"

#include <cmath>
#include <string>

namespace
{
// Loads and saves an entity's transform, shifts it together with whatever it carries, and turns it
// into matrices for drawing. Load and Translate change Current, while PostTick on the frame group
// blends Previous and Current into Interpolated, the state both matrix builders read. A change to
// Current therefore reaches a matrix only after the next Interpolate or ResetHistory. After a jump
// ResetHistory has to be called, or the next blend sweeps across from the old place.
constexpr uint8_t kTickMask = 6;
constexpr uint8_t kFrameGroup = 4;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

bool IsFinite(const VVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The text is built around what, so callers pass a noun phrase: "a saved Game_Curr.Scale" logs
// "Spatial: refused a saved Game_Curr.Scale that is not finite".
void Refuse(const char* what)
{
    VLog::Log(std::string("Spatial: refused ") + what + " that is not finite");
}

// The "Vector" child of the named element, overwriting only the coordinates
// it gives.
void ReadDefinitionVector(const EZNode& node, const char* element, VVec3& target)
{
    static const HashedString vector = Id("Vector");
    const EZNode& holder = node.FindChild(0, Id(element));
    if (holder.IsNull())
    {
        return;
    }
    const EZNode& v = holder.FindChild(0, vector);
    if (v.IsNull())
    {
        return;
    }
    // Starting from the target keeps the coordinates the node leaves out: a target of (1, 2, 3)
    // and a node giving only y = 5 make (1, 5, 3). Working on a copy lets one bad coordinate
    // refuse the whole vector while the target stays untouched.
    VVec3 read = target;
    ReadVec3Into(read, v);
    if (!IsFinite(read))
    {
        Refuse((std::string("a definition's ") + element).c_str());
        return;
    }
    target = read;
}

void ReadSavedVector(const EZNode& node, const char* key, VVec3& target)
{
    VVec3 read;
    if (!EZNodeReadVec3(node, Id(key), read))
    {
        return;
    }
    if (!IsFinite(read))
    {
        Refuse((std::string("a saved ") + key).c_str());
        return;
    }
    target = read;
}

VVec3 Lerp(const VVec3& a, const VVec3& b, float t)
{
    VVec3 out;
    return VVec3::Lerp(out, a, b, t);
}

// Without a stored VBaseGame the fraction is 1, so the blend lands on Current.
float FrameFraction()
{
    const auto* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
    return game != nullptr ? game->GetTiming().stepFraction : 1.0f;
}

// Translate's walk: every entity is moved once, even when basing loops back.
void TranslateOnce(VSpatialComponent* spatial, const VVec3& offset, VArray<Handle>& visited)
{
    VEntity* entity = spatial->GetOwner();
    const Handle self = entity != nullptr ? entity->GetHandle() : spatial->GetHandle();
    if (visited.Contains(self))
    {
        return;
    }
    // Marked before the walk goes deeper, so a loop ends: if A carries B and B carries A, the
    // second visit to A finds its handle here and returns. An entity reached through two carriers
    // is held to one move in the same way.
    visited.Add(self);
    spatial->Current.position.x += offset.x;
    spatial->Current.position.y += offset.y;
    spatial->Current.position.z += offset.z;
    if (entity == nullptr)
    {
        return;
    }
    VArray<Handle> carried;
    spatialentity::CollectCarried(entity, carried);
    for (const Handle& handle : carried)
    {
        auto* other = CheckedCast<VEntity>(handle.Resolve());
        VSpatialComponent* s = other != nullptr ? other->GetComponent<VSpatialComponent>() : nullptr;
        // A carried entity without a spatial component ends its branch, so whatever it carries in
        // turn is not reached through it.
        if (s != nullptr)
        {
            TranslateOnce(s, offset, visited);
        }
    }
}
} // namespace

VSpatialComponent::VSpatialComponent()
{
    // This points into the object itself, so it holds only while the component stays at the same
    // address.
    storedPosition = &Current.position;
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

VSpatialComponent::~VSpatialComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

HashedString VSpatialComponent::GetDataName() const
{
    static const HashedString name = Id("Spatial");
    return name;
}

// Definition values go in first and saved ones after them, so a saved vector wins wherever its key
// is present; fromSave is only handed to the base class. Rotation has no saved key and comes from
// the definition.
void VSpatialComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    ReadDefinitionVector(node, "Position", Current.position);
    ReadDefinitionVector(node, "Velocity", Current.velocity);
    ReadDefinitionVector(node, "Acceleration", Current.acceleration);
    ReadDefinitionVector(node, "Scale", Current.scale);
    const EZNode& rotation = node.FindChild(0, Id("Rotation"));
    if (!rotation.IsNull())
    {
        const EZNode& v = rotation.FindChild(0, Id("Vector"));
        if (!v.IsNull())
        {
            const VQuat q = ReadRotation(v);
            if (std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))
            {
                Current.rotation = q;
            }
            else
            {
                Refuse("a definition's Rotation");
            }
        }
    }
    ReadSavedVector(node, "Game_Curr.Position", Current.position);
    ReadSavedVector(node, "Game_Curr.Velocity", Current.velocity);
    ReadSavedVector(node, "Game_Curr.Acceleration", Current.acceleration);
    ReadSavedVector(node, "Game_Curr.Scale", Current.scale);
    // Without this the other transforms would keep their values from before the load, and the
    // first blend would run from there to the loaded place.
    ResetHistory();
}

void VSpatialComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteVec3(node, Id("Game_Curr.Position"), Current.position);
    EZNodeWriteVec3(node, Id("Game_Curr.Velocity"), Current.velocity);
    EZNodeWriteVec3(node, Id("Game_Curr.Acceleration"), Current.acceleration);
    EZNodeWriteVec3(node, Id("Game_Curr.Scale"), Current.scale);
}

void VSpatialComponent::PostTick(float, uint8_t groupBit)
{
    if (groupBit == kFrameGroup)
    {
        Interpolate(FrameFraction());
    }
}

void VSpatialComponent::OnContact(VCollisionResult& contact)
{
    if (spatialentity::HasPhysics(GetOwner()))
    {
        spatialentity::OnContact(GetOwner(), contact);
    }
}

void VSpatialComponent::AdjustRedirectWeights(float&, float& alongUpWeight, bool duringMove)
{
    if (!duringMove && spatialentity::HasPhysics(GetOwner()) && spatialentity::WalksOnGround(GetOwner()))
    {
        alongUpWeight = 0.0f;
    }
}

void VSpatialComponent::ResetHistory()
{
    Previous = Current;
    InterpPrevious = Current;
    Interpolated = Current;
}

void VSpatialComponent::Interpolate(float alpha)
{
    // Has to come first, since the lines below overwrite Interpolated.
    InterpPrevious = Interpolated;
    // With alpha 0.25, a Previous x of 10 and a Current x of 14 give 11.
    Interpolated.position = Lerp(Previous.position, Current.position, alpha);
    Interpolated.velocity = Lerp(Previous.velocity, Current.velocity, alpha);
    Interpolated.acceleration = Lerp(Previous.acceleration, Current.acceleration, alpha);
    Interpolated.scale = Lerp(Previous.scale, Current.scale, alpha);
    VQuat::Slerp(Interpolated.rotation, Previous.rotation, Current.rotation, alpha);
}

void VSpatialComponent::Translate(const VVec3& offset)
{
    VArray<Handle> visited;
    TranslateOnce(this, offset, visited);
}

void VSpatialComponent::SnapToPixels()
{
    const VVec3& p = Current.position;
    // Halves round upwards: 12.3 gives 12 and a difference of -0.3, 10.5 gives 11, and -10.5 gives
    // -10. Carried entities receive the same difference, so they keep their distance to this one
    // but are not rounded themselves.
    const VVec3 difference(std::floor(p.x + 0.5f) - p.x, std::floor(p.y + 0.5f) - p.y, 0.0f);
    // Translate moves this entity too, so the snap is applied once.
    Translate(difference);
}

void VSpatialComponent::BuildTranslationScale(VMatrix& out)
{
    VMatrix scaling;
    VMatrix::Scaling(scaling, Interpolated.scale);
    VQuat q = Interpolated.rotation;
    VMatrix rotation;
    VQuat::ToMatrix(rotation, q, true);
    VMatrix translation;
    VMatrix::Translation(translation, Interpolated.position);
    // With row vectors the left factor acts first, so the scale and rotation work about the
    // entity's own origin and the position is added last, unscaled. The second call passes out as
    // both operand and destination, which Multiply has to support.
    VMatrix::Multiply(out, scaling, rotation);
    VMatrix::Multiply(out, out, translation);
}

float VSpatialComponent::SnapCoordinate(float value, float camera)
{
    float whole = 0.0f;
    const float fraction = std::modf(value, &whole);
    float unused = 0.0f;
    const float cameraFraction = std::modf(camera, &unused);
    // Replaces the value's fraction with the camera's, then rounds. If the fractions lie more than
    // half a unit apart, the neighbouring whole number is closer: value 10.3 with camera 5.9 has
    // fractions 0.3 and 0.9, so whole drops from 10 to 9, and 9.9 rounds to 10. Without the
    // correction 10.9 would round to 11.
    if (std::fabs(cameraFraction - fraction) > 0.5f)
    {
        whole += cameraFraction <= fraction ? 1.0f : -1.0f;
    }
    return std::floor(whole + cameraFraction + 0.5f);
}

void VSpatialComponent::BuildWorldMatrix(VMatrix& out, float cameraX, float cameraY)
{
    const VVec3 p = Interpolated.position;
    // The snapped position is local to this matrix; Interpolated keeps its fractions, so rounding
    // does not build up over frames. Depth passes through unrounded.
    const VVec3 snapped(SnapCoordinate(p.x, cameraX), SnapCoordinate(p.y, cameraY), p.z);
    VMatrix scaling;
    VMatrix::Scaling(scaling, Interpolated.scale);
    VQuat q = Interpolated.rotation;
    VMatrix rotation;
    VQuat::ToMatrix(rotation, q, true);
    VMatrix translation;
    VMatrix::Translation(translation, snapped);
    VMatrix::Multiply(out, scaling, rotation);
    VMatrix::Multiply(out, out, translation);
}
