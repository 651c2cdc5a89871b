// HUDComponent: hearts, counters, the secondary item and the target bar.
#include "game/items/HUDComponent.h"

#include "behaviours/VHealthComponent.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VEntity.h"
#include "foundation/VTickMgr.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/player/TitleComponent.h"
#include "renderer/VFont.h"
#include "shell/VBaseGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// Each frame this turns the owner's state into texts queued on the HUD font. The constructor
// registers with the tick manager, PostTick lets through one tick group while the suppression set
// is empty, and Draw does the rest. Draw reads health, datums, the equipped item and the combat
// target afresh, so a change elsewhere shows on the next frame without any notification. Between
// frames only the prebuilt icon texts and the suppression ids are kept.
constexpr uint8_t kFrameGroup = 4;

VString Expanded(const std::string& markup)
{
    return VString(markup.c_str()).ExpandImageTokens();
}

// The name is wrapped on both sides by the same tag, so "key" becomes "<img>hud:key<img>" before
// the tokens are expanded.
VString Icon(const std::string& name)
{
    return Expanded("<img>hud:" + name + "<img>");
}

// Pads with zeros to at least the given width: 7 at width 2 gives "07". A longer number is not
// cut, and the 16 bytes hold even the longest int32_t with its sign.
std::string Digits(int32_t value, int32_t width)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%0*d", width, value);
    return text;
}

void Queue(VFont& font, const VString& text, float x, float y, uint32_t colour)
{
    VTextQueueParams params;
    params.x = x;
    params.y = y;
    params.colour = colour;
    params.bottomColour = colour;
    font.QueueText(params, false, text.GetText(), text.GetLength());
}

void Queue(VFont& font, const std::string& text, float x, float y, uint32_t colour)
{
    Queue(font, VString(text.c_str()), x, y, colour);
}

// The health that shows for an entity: a weak point's body's.
VHealthComponent* ShownHealth(VEntity& entity)
{
    return VHealthComponent::ResolveWeakPoint(entity.GetComponent<VHealthComponent>());
}

// The initial value and cap double as the defaults, since ReadInt overwrites them only when a
// datum is there.
struct Counter
{
    const char* name;
    const char* capName;
    int32_t value;
    int32_t cap;
};

// Leaves the output untouched when the datum is absent or empty, which is how the caller's default
// survives.
void ReadInt(VDataComponent& data, const char* name, int32_t& out)
{
    VDatum datum;
    if (data.GetDatum(HashedString::FromText(name), datum) && !datum.IsEmpty())
    {
        out = datum.AsInt();
    }
}
} // namespace

HUDComponent::HUDComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

HUDComponent::~HUDComponent()
{
    // Without a tick manager there is nothing to unregister from, and only the mask is cleared.
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

void HUDComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    BuildTexts();
}

void HUDComponent::BuildTexts()
{
    HeartFull = Icon("heart_full");
    HeartHalf = Icon("heart_half");
    HeartEmpty = Icon("heart_empty");
    // The index is the number of filled steps in a segment, 0 to 8. Draw clamps to the same range
    // before indexing, so kBarSegments and that clamp must change together.
    for (int32_t i = 0; i < kBarSegments; ++i)
    {
        Bar[i] = Icon("bar_" + std::to_string(i));
    }
    BarLeft = Icon("bar_left");
    BarRight = Icon("bar_right");
}

HashedString HUDComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("HUD");
    return name;
}

// Ids form a set, not a count: suppressing twice with one id is undone by a single release, while
// two different ids must both be released before the HUD shows again.
void HUDComponent::SetSuppressed(HashedString id, bool suppressed)
{
    if (suppressed)
    {
        Suppressions.Insert(id.GetId());
    }
    else
    {
        Suppressions.Erase(id.GetId());
    }
}

void HUDComponent::PostTick(float, uint8_t groupBits)
{
    // The tick mask 6 covers bits 2 and 4, so the exact comparison with 4 drops calls for the
    // other group and keeps the texts from being queued twice.
    if (groupBits != kFrameGroup || IsSuppressed())
    {
        return;
    }
    VBaseGame* game = VBaseGame::GetInstance();
    if (VFont* font = game != nullptr ? game->GetHudFont() : nullptr)
    {
        Draw(*font);
    }
}

uint32_t HUDComponent::CountColour(int32_t count, int32_t cap)
{
    uint32_t colour = kLight;
    if (count <= 0)
    {
        colour = kEmpty;
    }
    // Tested after the empty case so that it wins: a count of 0 against a cap of 0 shows as full.
    if (count >= cap)
    {
        colour = kFull;
    }
    return colour;
}

void HUDComponent::Draw(VFont& font)
{
    VEntity* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    // An empty text means Load has not built the set yet, so a component that was never loaded
    // builds it at its first draw.
    if (HeartFull.IsEmpty())
    {
        BuildTexts();
    }
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    Handle target;
    const VHealthComponent* health = ShownHealth(*owner);
    // Any of these failing hides the whole HUD, hearts and counters included. A hook that succeeds
    // may still hand back a target that does not resolve; that is handled further down and costs
    // only the target's bar.
    if (health == nullptr || hooks.combatTarget == nullptr || !hooks.combatTarget(*owner, target))
    {
        return;
    }

    // Hearts: two points each, two rows of eight at most, the second above.
    const float most = std::min(32.0f, health->MaxHealth);
    const float current = std::min(most, health->Health);
    // After the limit of 32 the only non-finite value left is negative infinity. Casting it would
    // be undefined, so it gives no hearts.
    const int32_t points = std::isfinite(most) ? static_cast<int32_t>(most) : 0;
    for (int32_t i = 0; i < points; i += 2)
    {
        const int32_t k = i / 2;
        // With health 3 of 6 the steps i = 0, 2, 4 give full (3 > 1), half (3 > 2 but not 3 > 3)
        // and empty. A fraction above an even point already shows a half heart.
        const VString& heart = current > static_cast<float>(i + 1) ? HeartFull
                               : current > static_cast<float>(i)   ? HeartHalf
                                                                   : HeartEmpty;
        // Heart k = 9 is the second of the upper row: x = 8 + 8 * 1 = 16 and y = 24 - 8 * 1 = 16.
        Queue(font, heart, static_cast<float>(8 + 8 * (k % 8)), static_cast<float>(24 - 8 * (k / 8)), kLight);
    }

    // Counters, in the order the datums are read.
    Counter coins{"Coins", "CoinsCap", 0, 9999};
    Counter keys{"Keys", "KeysCap", 0, 99};
    Counter bombs{"Bombs", "BombsCap", 0, 99};
    Counter ammo{"Ammo", "AmmoCap", 0, 99};
    Counter* counters[] = {&coins, &keys, &bombs, &ammo};
    if (VDataComponent* data = owner->GetComponent<VDataComponent>())
    {
        for (Counter* counter : counters)
        {
            ReadInt(*data, counter->capName, counter->cap);
        }
        for (Counter* counter : counters)
        {
            ReadInt(*data, counter->name, counter->value);
        }
    }
    for (Counter* counter : counters)
    {
        // A count of 120 with a cap of 99 shows 99 in the full colour, and a negative count shows
        // 0.
        counter->value = counter->value <= 0 ? 0 : std::min(counter->value, counter->cap);
    }
    // The cap, not the count, sets the width, so the number does not shift as coins are gained.
    // Cap 9999 puts the icon at 80 and four digits from 88; cap 99 puts them at 96 and 104. At
    // eight units a digit both end at 120.
    const int32_t digits = coins.cap < 100 ? 2 : (coins.cap < 1000 ? 3 : 4);
    Queue(font, Icon("coin"), static_cast<float>((12 - digits) * 8 + 16), 16.0f, kWhite);
    Queue(font, Digits(coins.value, digits), static_cast<float>((13 - digits) * 8 + 16), 16.0f,
          CountColour(coins.value, coins.cap));
    Queue(font, Icon("key"), 128.0f, 16.0f, kWhite);
    Queue(font, Digits(keys.value, 2), 136.0f, 16.0f, CountColour(keys.value, keys.cap));
    Queue(font, Icon("ammo"), 96.0f, 24.0f, kWhite);
    Queue(font, Digits(ammo.value, 2), 104.0f, 24.0f, CountColour(ammo.value, ammo.cap));
    Queue(font, Icon("bomb"), 128.0f, 24.0f, kWhite);
    Queue(font, Digits(bombs.value, 2), 136.0f, 24.0f, CountColour(bombs.value, bombs.cap));

    // The first secondary item's icon.
    VArray<VString> secondary;
    static const HashedString location = HashedString::FromText("Secondary");
    if (hooks.locationItems != nullptr && hooks.locationItems(*owner, location, secondary) &&
        secondary.count > 0)
    {
        // Icon names are lower case, while the item's name may have capitals.
        const VString name = secondary[0].ToLower();
        Queue(font, Icon(std::string(name.GetText(), static_cast<size_t>(name.GetLength()))), 160.0f, 16.0f,
              kLight);
    }

    // The target's name and health bar.
    auto* targetEntity = dynamic_cast<VEntity*>(target.Resolve());
    if (targetEntity == nullptr)
    {
        return;
    }
    const VHealthComponent* targetHealth = ShownHealth(*targetEntity);
    const TitleComponent* title = targetEntity->GetComponent<TitleComponent>();
    // A target at zero health keeps its bar for as long as its hurt state is not 0.
    if (targetHealth == nullptr || title == nullptr ||
        !(targetHealth->Health > 0.0f || targetHealth->MyHurtState != 0))
    {
        return;
    }
    // A maximum of 0 gives no number: an empty bar.
    const double ratio =
        static_cast<double>(targetHealth->Health) / static_cast<double>(targetHealth->MaxHealth);
    // The bar has 64 steps, eight for each of eight segments. Clamping before the cast keeps an
    // extreme ratio within the range of an integer.
    int32_t fill = std::isfinite(ratio) ? static_cast<int32_t>(std::clamp(ratio * 64.0, -64.0, 128.0)) : 0;
    for (int32_t x = 184; x <= 240; x += 8)
    {
        // Health 3 of 10 gives fill 19, so the segments take 8, 8, 3 and then 0. The lower clamp
        // is needed because fill goes on falling below zero.
        const int32_t k = std::clamp(fill, 0, 8);
        Queue(font, Bar[k], static_cast<float>(x), 24.0f, kLight);
        fill -= 8;
    }
    Queue(font, BarLeft, 176.0f, 24.0f, kLight);
    Queue(font, BarRight, 248.0f, 24.0f, kLight);
    Queue(font, title->GetTitleText(), 184.0f, 16.0f, kLight);
}
