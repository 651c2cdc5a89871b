// VPhysicsConstants: copying and the "Constants" element.
#include "physics/VPhysicsConstants.h"

#include "foundation/VLog.h"

#include <cmath>
#include <string>

namespace
{
// Reads a set of physics constants from a definition element and keeps unusable numbers out of it.
// ReadElement empties the jump list when asked, appends the listed heights through AddJumpHeight,
// then takes the float keys through ReadFloat, which stores a value only if IsSanePhysicsValue
// accepts it. A key that is absent or refused leaves its field as it was, so elements can be
// applied on top of one another.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

void LogRefusal(const char* key)
{
    VLog::Log(std::string("Physics: refused a \"Constants\" ") + key + " (not finite or too large)");
}

// The value of the key when present and sane; true when it was stored.
bool ReadFloat(const EZNode& element, const char* key, float& target)
{
    const HashedString id = Id(key);
    if (!element.HasValue(id))
    {
        return false;
    }
    const VString& text = element.GetValue(id);
    const float value = text.ToFloat();
    if (!IsSanePhysicsValue(value))
    {
        LogRefusal(key);
        return false;
    }
    target = value;
    return true;
}

// The flag follows the sign of the stored value: 0.3 or 0 sets it, while -1 is stored but clears
// it. An absent or refused key leaves both value and flag alone.
void ReadFriction(const EZNode& element, const char* key, float& value, bool& flag)
{
    if (ReadFloat(element, key, value))
    {
        flag = value >= 0.0f;
    }
}
} // namespace

bool IsSanePhysicsValue(float value)
{
    // The limit itself passes in both directions, so 1e7 and -1e7 are accepted; infinity and NaN
    // are not.
    return std::isfinite(value) && std::fabs(value) <= kMaxPhysicsValue;
}

void VPhysicsConstants::CopyFrom(const VPhysicsConstants& source)
{
    if (this != &source)
    {
        *this = source;
    }
}

void VPhysicsConstants::AddJumpHeight(float height, const char* source)
{
    if (!IsSanePhysicsValue(height))
    {
        VLog::Log(std::string("Physics: refused a jump height of ") + source + " (not finite or too large)");
        return;
    }
    if (JumpHeights.count >= kMaxJumpHeights)
    {
        VLog::Log(std::string("Physics: refused a jump height of ") + source + " beyond " +
                  std::to_string(kMaxJumpHeights));
        return;
    }
    JumpHeights.Add(height);
}

void VPhysicsConstants::ReadElement(const EZNode& element)
{
    static const HashedString clearJumps = Id("ClearJumps");
    static const HashedString jump = Id("Jump");
    static const HashedString height = Id("Height");
    // Clearing comes before the loop, so the place of "ClearJumps" within the element does not
    // matter. With heights 3 and 4 held, a "Jump" of 5 gives 5 alone with the key and 3, 4, 5
    // without it.
    if (!element.FindChild(0, clearJumps).IsNull())
    {
        JumpHeights.RemoveAll();
    }
    for (const EZNode& child : element.GetChildren())
    {
        if (child.GetName() == jump && child.HasValue(height))
        {
            AddJumpHeight(child.GetValue(height).ToFloat(), "a definition");
        }
    }
    ReadFloat(element, "FootSpeed", FootSpeed);
    ReadFloat(element, "JumpTime", JumpTime);
    ReadFloat(element, "ShortJumpScalar", ShortJumpScalar);
    ReadFloat(element, "EffectsThreshold", EffectsThreshold);
    ReadFloat(element, "MovingJumpScalar", MovingJumpScalar_DEPREC);
    ReadFloat(element, "MovingJumpDelta", MovingJumpDelta);
    ReadFloat(element, "FastFallGravMult", FastFallGravMult);
    ReadFloat(element, "MovementThreshold", MovementThreshold);
    ReadFriction(element, "GroundFriction", GroundFriction, bHasGroundFriction);
    ReadFriction(element, "AirFriction", AirFriction, bHasAirFriction);
}
