// VAnimComponent ("Anim"): the sprite animation of an entity.
//
// The component holds named sequences sorted by ascending Priority; each
// divides its Duration among frames by their DurWeight. A frame names a
// rectangle of the sprite's texture, the size and offset of the sprite quad,
// message blocks run when it begins and ends, and attachment instances that
// spawn other entities (thrown) or keep them fixed to this one (hard). The
// playing sequence that stands last is on top: it draws, runs its blocks,
// processes its attachments and picks the collision primitive. The others
// advance quietly.
//
// Playback and stop calls pass on to the carried children that are hard
// attached to this entity. The sprite draws with GetFrameMatrix and
// GetFrameTransform. Saved state: per sequence "Sequences[i].bPlaying",
// ".Rate", ".Position", ".LastStep", ".CachedFrameNum", then
// "DefaultSeqName". Main thread only.
//
// Definition (AnimDefinition.cpp), playback and saved state
// (AnimPlayback.cpp), attachments and spawns (AnimAttachments.cpp).
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/EZNode.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VCallbackList.h"
#include "foundation/VMatrix.h"
#include "foundation/VString.h"
#include "foundation/VTickable.h"
#include "foundation/VVec3.h"

#include <cstdint>

class VAnimComponent;
class VDataComponent;
class VEntity;

// A hook list whose entries answer a value: the last non-null entry's
// answer wins, the default stands when none was called.
template <typename Result, typename... Args>
struct AnimHookList
{
    using Function = Result (*)(Args...);
    VArray<Function> callbacks;
    Result defaultResult{};

    void Add(Function fn) { callbacks.Add(fn); }
    void Clear() { callbacks.RemoveAll(); }
    bool HasEntries() const { return callbacks.count != 0; }
    Result Invoke(Args... args) const
    {
        Result result = defaultResult;
        for (uint32_t i = 0; i < callbacks.count; ++i)
        {
            if (callbacks[i] != nullptr)
            {
                result = callbacks[i](args...);
            }
        }
        return result;
    }
};

struct AnimAttachRecord
{
    HashedString Name;
    HashedString AutoSpawn;
    HashedString AutoSpawnName;
    bool bHardAttach = false;
    bool bQueryCallback = false;
    VVec3 Location;
    bool bInherit = true;
    HashedString Play;
    Handle Spawned;
};

struct AnimFrame
{
    float TexX = 0.0f, TexY = 0.0f, TexW = 0.0f, TexH = 0.0f;
    float SpSclX = 0.0f, SpSclY = 0.0f;
    float SpOffX = 0.0f, SpOffY = 0.0f;
    float DurWeight = 1.0f;
    VArray<EZNode> OnBegin;
    VArray<EZNode> OnEnd;
    VArray<AnimAttachRecord> Attachments;
};

class AnimSequence
{
public:
    AnimSequence() = default;
    AnimSequence(const AnimSequence&) = delete;
    AnimSequence& operator=(const AnimSequence&) = delete;
    ~AnimSequence();

    // The position drawn this frame: between the last two fixed steps while
    // the game runs fixed steps or a recording plays back.
    float GetDrawPosition() const;
    // -1 without frames; jump sequences take their position from the
    // owner's vertical velocity.
    int32_t GetFrameIndex(bool atDrawPosition) const;
    float GetFrameLength(uint32_t index) const;
    // Moves the position; with fireEvents runs the blocks of every frame
    // entered or passed, processes their attachments, and wraps or stops at
    // the end. True when a non-looping pass ended (the sequence stopped).
    bool Advance(float dt, bool fireEvents, bool refire);

    VArray<AnimFrame*> Frames;
    float Duration = 0.0f;
    bool bLoop = false;
    VArray<EZNode> OnBegin;
    VArray<EZNode> OnEnd;
    bool bJump = false;
    float Scrub = 0.0f;
    float ScrubX = 0.0f;
    float ScrubY = 0.0f;
    bool bScrubOmni = false;
    float Priority = 0.0f;
    HashedString Name;
    float TotalWeight = 0.0f;
    bool bTrumpStop = false;
    HashedString Primitive;
    bool bPlaying = false;
    float Rate = 1.0f;
    float Position = 0.0f;
    float LastStep = 0.0f;
    VAnimComponent* Owner = nullptr;
    int32_t CachedFrameNum = -1;
};

class VAnimComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(VAnimComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    static constexpr int32_t kTickOrder = -100;

    using SpawnNameHookList = AnimHookList<VString, VEntity*, HashedString>;
    // (owner, sequence, spawned entity).
    using SpawnVelocityHookList = AnimHookList<VVec3, VEntity*, HashedString, VEntity*>;
    using SpawnTargetHookList = AnimHookList<HashedString, VEntity*>;
    // (owner, target).
    using SpawnLeadHookList = AnimHookList<float, VEntity*, Handle>;
    // (owner, sequence, datum to charge, amount).
    using SpawnCostHookList = VCallbackList<void(VEntity*, HashedString, HashedString&, int32_t&)>;

    VAnimComponent();
    ~VAnimComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    bool SavesWhenDead() const override { return false; }
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

    // Rate above 0 replaces the sequence's own; restart starts from 0.
    void PlaySequence(HashedString name, bool restart, float rate);
    void StopSequence(HashedString name, bool reset);
    // Spares the default sequence and a running hurt animation.
    void StopAllSequences(bool reset);
    void StopAllSequencesExcept(VArray<HashedString> names, bool reset);
    void StopAllAndPlay(HashedString name, bool reset);
    bool IsSequencePlaying(HashedString name) const;
    AnimSequence* FindSequence(HashedString name) const;
    AnimSequence* GetTopSequence() const;
    AnimSequence* GetDefaultSequence() const;
    AnimFrame* GetCurrentFrame() const;
    int32_t GetCurrentFrameIndex() const;

    // Scale by the frame's quad size, then its offset (x mirrored with the
    // facing); a zero-size quad without a current frame.
    VMatrix GetFrameMatrix() const;
    // The frame's texture rectangle; the identity without a current frame.
    VMatrix GetFrameTransform() const;
    // World position of a live attachment point; (0, 0) when none.
    void GetFrameAttachPoint(HashedString name, float& x, float& y) const;

    void Update(float dt);
    void ProcessAttachments(AnimSequence* sequence, const VArray<AnimAttachRecord>& list, bool force);
    void DestroyAttachments();
    // Each child of each node to HandleMessage, with this component's handle.
    void RunMessages(const VArray<EZNode>& nodes);
    // Whether the owner's facing component mirrors the sprite.
    bool IsMirrored() const;

    VArray<AnimSequence*> Sequences;
    VArray<AnimAttachRecord> LiveAttachments;
    HashedString CurrentSeqName;
    HashedString DefaultSeqName;
    SpawnNameHookList SpawnNameHooks;
    SpawnVelocityHookList SpawnVelocityHooks;
    SpawnTargetHookList SpawnTargetHooks;
    SpawnLeadHookList SpawnLeadHooks;
    SpawnCostHookList SpawnCostHooks;

private:
    void LoadDefinition(const EZNode& node);
    void LoadState(const EZNode& node);
    void MarkDefaultPlaying();
    // Calls the operation on the anim of every carried, hard-attached child.
    template <typename Fn>
    void PassOn(Fn fn);
    // Charges the cost: false when the owner cannot pay it.
    bool CanAfford(HashedString datum, int32_t amount, VDataComponent*& data) const;
    VEntity* SpawnFor(AnimSequence* sequence, AnimAttachRecord& live, const VString& spawnName);
    void PlaceThrown(VEntity* spawned, const EZNode& definition);
    void AimThrown(VEntity* spawned, HashedString sequenceName);
};
