// BGMusicComponent ("BGMusic", also "Music"): the background music, kept on
// the player. Tune is the room's tune, Override one that scripts, deaths and
// transitions set and clear; the current tune is Override when set, else
// Tune. A change stops the playing tune and starts the new one 0.35 real
// seconds later (slow motion does not stretch the wait; a time scale of 0
// holds it), and only while bMusicEnabled. A name without ".vm2" (any case)
// gets it appended. Names are compared with their case. Nothing is saved:
// the room load sets Tune again. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VString.h"
#include "foundation/VTickable.h"

class BGMusicComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(BGMusicComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    static constexpr float kStartDelay = 0.35f;

    // Starts the tune file (empty: stops) on the game's synthesiser voice.
    using TunePlayerFn = void (*)(const VString& file);
    // Null puts back the game's synthesiser.
    static void SetTunePlayer(TunePlayerFn fn);

    BGMusicComponent();
    ~BGMusicComponent() override;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    void Tick(float, uint8_t) override {}
    // The frame group runs the start delay in real time.
    void PostTick(float dt, uint8_t groupBits) override;

    const VString& CurrentTune() const { return Override.IsEmpty() ? Tune : Override; }
    void SetTune(const VString& name);
    void SetOverride(const VString& name, bool immediate);
    // Both names cleared: a death or the level's end.
    void Clear();
    // The current tune's file, started now (nothing for no name).
    void StartCurrentTune();
    // The file name of a tune: ".vm2" appended unless it ends so.
    static VString TuneFile(const VString& name);

    VString Tune;
    VString Override;
    float StartDelay = -1.0f;
    bool bMusicEnabled = true;
};
