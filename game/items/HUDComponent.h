// HUDComponent ("HUD"): the heads-up display of the entity that carries it
// (the player), drawn once per frame as text in the game's HUD font, the
// pictures being inline image codes: a row of hearts for its health (two
// points a heart, at most two rows of eight), the coin, key, ammo and bomb
// counters, the icon of its first "Secondary" item and, while its combat
// target has a title and health, the target's name and bar. The word
// "sethudvis" hides it (the id "ActionSuppression" in the suppression set)
// and shows it again. Saves nothing.
//
// A counter whose datum the data component lacks shows its default (0; caps
// 9999 coins, 99 keys, ammo and bombs). Texts of any length are formatted
// without fixed buffers.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VSet.h"
#include "foundation/VString.h"
#include "foundation/VTickable.h"

#include <cstdint>

class VFont;

class HUDComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(HUDComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    static constexpr int32_t kBarSegments = 9;
    // RGBA bytes as the font takes them (0xAARRGGBB).
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr uint32_t kLight = 0xFFF8F8F8u;
    static constexpr uint32_t kFull = 0xFFB8F8B8u;
    static constexpr uint32_t kEmpty = 0xFF7C7C7Cu;

    HUDComponent();
    ~HUDComponent() override;

    // The prebuilt heart and bar texts; no keys of its own.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    void Tick(float, uint8_t) override {}
    // Draws in the frame group while nothing suppresses it.
    void PostTick(float dt, uint8_t groupBits) override;

    void SetSuppressed(HashedString id, bool suppressed);
    bool IsSuppressed() const { return !Suppressions.IsEmpty(); }

    // Queues this frame's texts into the font.
    void Draw(VFont& font);

    // The colour of a count against its cap.
    static uint32_t CountColour(int32_t count, int32_t cap);

private:
    void BuildTexts();

    VSet<uint32_t> Suppressions;
    VString HeartFull;
    VString HeartHalf;
    VString HeartEmpty;
    VString Bar[kBarSegments];
    VString BarLeft;
    VString BarRight;
};
