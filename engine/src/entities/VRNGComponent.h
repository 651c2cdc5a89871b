// VRNGComponent ("RNG"): named, independent random-number streams of one
// entity, each an MT19937 generator.
//
// A stream's seed comes from the definition ("Rand" children): a hexadecimal
// number, the session seed ("time"), the entity's GUID ("guid") or both
// combined ("timeguid", "guidtime"). Seeds are gathered by Load and applied
// in PostSpawn; the order key -100 puts that before the other components'
// PostSpawn, so they find their streams seeded. A stream's position is saved
// (seed, regenerations, index) and restored through "init" only while the
// configured seed still gives the saved one; otherwise the stream starts
// afresh. A stream asked for but never configured starts from seed 0 on
// every load. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VMersenneTwister.h"

#include <cstdint>

class VRNGComponent : public VSerialComponent
{
    VOST_RTTI(VRNGComponent, VSerialComponent)

public:
    // Seed modes.
    static constexpr int32_t kSeedOnDemand = 0;
    static constexpr int32_t kSeedNumber = 1;
    static constexpr int32_t kSeedSession = 2;
    static constexpr int32_t kSeedGuid = 3;
    static constexpr int32_t kSeedSessionGuid = 4;
    // A saved position that claims more regenerations is taken as damaged and
    // dropped: rebuilding it would stall the load.
    static constexpr int32_t kMaxRestoredSets = 1 << 18;

    struct Stream
    {
        VMersenneTwister generator{0u};
        int32_t mode = kSeedOnDemand;
    };

    struct PendingSeed
    {
        HashedString name;
        int32_t mode = kSeedOnDemand;
        uint32_t number = 0;
    };

    VRNGComponent();

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    // One "Rand" child per stream, only for an entity with a GUID component.
    void Save(EZNode& node, VArray<VString>& strings) override;

    // The stream of the name (the none id names the unnamed stream), created
    // seeded with 0 on first use. The reference stays valid while the
    // component lives (streams are never removed).
    Stream& GetOrCreateStream(HashedString name);
    // In [0, n); 0 for n <= 0.
    int32_t RandomInt(HashedString name, int32_t n);
    // In [0, 1): the top 24 bits of the next output, so never 1.0.
    float RandomFloat(HashedString name);
    // In (0, 1]: never 0.
    float RandomFloatOpenZero(HashedString name);
    // The seed a mode gives on this entity: 2 the base game's session seed,
    // 3 the GUID (0 without a GUID component), 4 both XORed (the session
    // seed alone without a GUID component); 0 for any other mode.
    uint32_t ComputeSeed(int32_t mode) const;

    const VMap<HashedString, Stream>& GetStreams() const { return Streams; }
    const VArray<PendingSeed>& GetPendingSeeds() const { return PendingSeeds; }

private:
    VMap<HashedString, Stream> Streams;
    VArray<PendingSeed> PendingSeeds;
};
