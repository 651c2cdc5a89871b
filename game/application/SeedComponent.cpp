// SeedComponent: the session's fixed time seed.
#include "game/application/SeedComponent.h"

#include "entities/EZNodeAccessors.h"
#include "platform/Clock.h"

#include <cerrno>
#include <cstdlib>

// Keeps one seed across saves. Load takes the saved text if it is a valid number, PostSpawn fills
// in the calendar time if the seed is still 0, and Save writes it back, so Load has to come before
// PostSpawn for a saved seed to hold.
void SeedComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    VString text;
    if (EZNodeReadString(node, HashedString::FromText("FixedTimeSeed"), text) && text.GetText() != nullptr)
    {
        // Saved as a signed 32-bit number; anything else is refused.
        errno = 0;
        char* end = nullptr;
        const long long value = std::strtoll(text.GetText(), &end, 10);
        // Requires digits, nothing after them, and a 32-bit range: "12abc" stops at the a and
        // 3000000000 is too large. A refused text leaves the seed as it was.
        if (errno == 0 && end != text.GetText() && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX)
        {
            // The bits survive the round trip: -1 loads as 4294967295 and is saved as -1 again.
            FixedTimeSeed = static_cast<uint32_t>(static_cast<int32_t>(value));
        }
    }
}

void SeedComponent::PostSpawn(Handle, bool)
{
    if (FixedTimeSeed == 0)
    {
        // A saved 0 counts as no seed and is replaced here as well.
        FixedTimeSeed = CalendarSeconds();
    }
}

HashedString SeedComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Seed");
    return name;
}

void SeedComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteInt(node, HashedString::FromText("FixedTimeSeed"), static_cast<int32_t>(FixedTimeSeed));
}

uint32_t SeedComponent::CalendarSeconds()
{
    return static_cast<uint32_t>(static_cast<uint64_t>(platform::CalendarSeconds()));
}
