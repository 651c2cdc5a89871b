// VAnimComponent: playing and stopping sequences, the fixed-step update,
// frames from positions, the sprite's matrices and the saved state.
#include "behaviours/VAnimComponent.h"

#include "behaviours/VHealthComponent.h"
#include "entities/ComponentMessages.h"
#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"
#include "foundation/WorldUp.h"
#include "input/VInputRecorder.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"
#include "shell/VBaseGame.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Plays the loaded sequences, several of which may run at once while the playing one with the
// highest index is on top. Play and stop calls change flags, pass the request to carried children
// and end in Update with a zero step, so the effect shows before the next tick. Update advances
// the playing sequences from low to high priority, and frame events fire for the top one alone. A
// frame is worked out from the position each time it is asked for, so drawing can use an
// interpolated position while events follow the stepped one. Message blocks run in the middle of
// all this and can change what plays, which is why the top sequence is searched for again and
// again.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

VEntity* EntityOf(const AnimSequence* sequence)
{
    return sequence->Owner != nullptr ? sequence->Owner->GetOwner() : nullptr;
}

// A position folded into [0, length); a value that is no number, or a
// length that cannot fold it, gives 0.
float Fold(float position, float length)
{
    // fmod keeps the sign of the position: with length 1, 2.5 gives 0.5, while -0.25 stays -0.25
    // and becomes 0.75 once the length is added.
    float folded = std::fmod(position, length);
    if (folded < 0.0f)
    {
        folded += length;
    }
    // Adding the length to a tiny negative value can round up to the length itself, which lies
    // outside the range, so that case gives 0 as well.
    return std::isfinite(folded) && folded < length ? folded : 0.0f;
}

// Save and LoadState both build their keys here and must agree: index 2 with "Rate" becomes the
// hash of "Sequences[2].Rate". Another format would leave existing saves unread.
HashedString SequenceKey(uint32_t index, const char* field)
{
    const std::string key = "Sequences[" + std::to_string(index) + "]." + field;
    return Id(key.c_str());
}

// Passing on follows carried children; a chain deeper than this is a loop.
int gPassOnDepth = 0;
constexpr int kMaxPassOnDepth = 32;
} // namespace

// With a fixed step or a recording playing back, drawing falls between two steps, so the position
// is moved back by the part of the last step not yet reached. Otherwise Position is drawn as it
// is.
float AnimSequence::GetDrawPosition() const
{
    const VBaseGame* game = dynamic_cast<const VBaseGame*>(VCoreApp::GetStored());
    const VInputRecorder* recorder = VInputRecorder::GetExisting();
    const bool playingBack = recorder != nullptr && recorder->state == VInputRecorder::kPlaying;
    if (game == nullptr || !(game->GetTiming().fixedGameStep > 0.0f || playingBack))
    {
        return Position;
    }
    // Position 0.5, LastStep 0.1 and a fraction of 0.25 give 0.425. Just after a loop wraps the
    // result can be negative, which GetFrameIndex folds.
    return Position + (game->GetTiming().stepFraction - 1.0f) * LastStep;
}

// Measures against Duration even for a jump sequence, although GetFrameIndex spreads the frames of
// those over a span of speeds.
float AnimSequence::GetFrameLength(uint32_t index) const
{
    return index < Frames.count && TotalWeight > 0.0f ? Duration * Frames[index]->DurWeight / TotalWeight
                                                      : 0.0f;
}

// Adds up the frames' shares until their end reaches the position. Gives -1 when there are no
// frames or the total weight is not above 0.
int32_t AnimSequence::GetFrameIndex(bool atDrawPosition) const
{
    if (!(TotalWeight > 0.0f) || Frames.count == 0)
    {
        return -1;
    }
    float length = Duration;
    float p = atDrawPosition ? GetDrawPosition() : Position;
    VEntity* entity = EntityOf(this);
    // A jump sequence takes its frame from the speed along world up instead of from time, so the
    // pose follows the arc however long the jump lasts.
    if (bJump && entity != nullptr)
    {
        VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
        VPhysicsComponent* physics = entity->GetComponent<VPhysicsComponent>();
        if (spatial != nullptr && physics != nullptr)
        {
            const VVec3& v = atDrawPosition ? spatial->Interpolated.velocity : spatial->Current.velocity;
            const float j = physics->CANON_JUMP_UP;
            length = 2.0f * j;
            const float up = v.x * gWorldUp.x + v.y * gWorldUp.y + v.z * gWorldUp.z;
            // With j = 10, rising at 10 gives 0, the peak gives 10 and falling at 10 gives 20, the
            // end of the span; faster movement is held at the ends. The min and max keep the
            // bounds in order for a negative j, as std::clamp requires.
            p = std::clamp(j - up, std::min(0.0f, length), std::max(0.0f, length));
        }
    }
    // Unfolded, a negative position would meet the first frame's end and draw frame 0, where the
    // loop should still show its tail: -0.05 in a length of 1 becomes 0.95.
    if (bLoop && p < 0.0f && length > 0.0f)
    {
        p = Fold(p, length);
    }
    float end = 0.0f;
    for (uint32_t i = 0; i < Frames.count; ++i)
    {
        end += length * Frames[i]->DurWeight / TotalWeight;
        // A position exactly on a boundary belongs to the earlier frame. With two equal frames
        // over a length of 1, 0.5 is frame 0 and 0.51 is frame 1.
        if (p <= end)
        {
            return static_cast<int32_t>(i);
        }
    }
    // Reached when the position lies past the last end, or is no number and so fails each
    // comparison. A loop shows its first frame and a one-shot holds its last.
    return bLoop ? 0 : static_cast<int32_t>(Frames.count) - 1;
}

// Moves the position and, for the top sequence, fires what the move passed over. Returns true just
// when a sequence that does not loop has run out. A covered sequence only gathers position:
// folding and OnEnd wait until it is advanced on top.
bool AnimSequence::Advance(float dt, bool fireEvents, bool refire)
{
    int32_t previous = GetFrameIndex(false);
    // A position still at the start counts as no frame yet, so that frame 0 gets its OnBegin, even
    // from the zero step that follows PlaySequence.
    if (Position <= 0.0f && previous == 0)
    {
        previous = -1;
    }
    const float step = Rate * dt;
    Position += step;
    LastStep = step;
    const int32_t current = GetFrameIndex(false);
    if (!fireEvents || Owner == nullptr)
    {
        return false;
    }
    if (current != previous)
    {
        const int32_t count = static_cast<int32_t>(Frames.count);
        // Unrolls a wrap so the loop can count upwards: going from frame 3 to 0 of 4 walks 3 and
        // 4, and 4 modulo 4 is frame 0.
        const int32_t end = current < previous ? current + count : current;
        for (int32_t i = previous; i <= end; ++i)
        {
            // Passes over the -1 that marks a fresh start, and keeps the modulo below from
            // dividing by 0.
            if (i < 0 || Frames.count == 0)
            {
                continue;
            }
            const int32_t index = i % static_cast<int32_t>(Frames.count);
            AnimFrame* frame = Frames[static_cast<uint32_t>(index)];
            // Skipped frames get both events. A step from frame 1 to 3 runs OnEnd of 1, OnBegin
            // and OnEnd of 2, then OnBegin of 3.
            if (index != current)
            {
                Owner->RunMessages(frame->OnEnd);
            }
            if (index != previous)
            {
                Owner->RunMessages(frame->OnBegin);
            }
            Owner->ProcessAttachments(this, frame->Attachments, true);
        }
    }
    else if (refire && current >= 0 && static_cast<uint32_t>(current) < Frames.count)
    {
        // The sequence has just come to the top without changing frame, so no frame event would
        // bring up its attachments.
        Owner->ProcessAttachments(this, Frames[static_cast<uint32_t>(current)]->Attachments, false);
    }
    if (Duration > 0.0f && Position >= Duration)
    {
        // Keeps the overshoot, so a loop does not lose time: 1.1 in a duration of 1 goes on from
        // 0.1.
        Position = Fold(Position, Duration);
        bool ended = false;
        if (!bLoop)
        {
            Position = 0.0f;
            bPlaying = false;
            ended = true;
        }
        // Runs after the position and flag are settled, so a block that plays this sequence again
        // is not undone. The result comes from the local flag for the same reason, since bPlaying
        // may be true again by then.
        Owner->RunMessages(OnEnd);
        return ended;
    }
    return false;
}

void VAnimComponent::Tick(float dt, uint8_t groupBits)
{
    if ((groupBits & 2) != 0)
    {
        Update(dt);
    }
}

void VAnimComponent::RunMessages(const VArray<EZNode>& nodes)
{
    // A block may load the component again; the walk keeps its own copy.
    const VArray<EZNode> copy = nodes;
    for (const EZNode& node : copy)
    {
        DeliverMessages(this, node, GetHandle(), Handle());
    }
}

bool VAnimComponent::IsMirrored() const
{
    const VFacingComponent* facing = owner != nullptr ? owner->GetComponent<VFacingComponent>() : nullptr;
    return facing != nullptr && facing->IsMirrored();
}

// With duplicate names the lowest index wins, which after the sort is the one of lowest priority.
AnimSequence* VAnimComponent::FindSequence(HashedString name) const
{
    for (AnimSequence* sequence : Sequences)
    {
        if (sequence->Name == name)
        {
            return sequence;
        }
    }
    return nullptr;
}

bool VAnimComponent::IsSequencePlaying(HashedString name) const
{
    const AnimSequence* sequence = FindSequence(name);
    return sequence != nullptr && sequence->bPlaying;
}

AnimSequence* VAnimComponent::GetTopSequence() const
{
    for (uint32_t i = Sequences.count; i > 0; --i)
    {
        if (Sequences[i - 1]->bPlaying)
        {
            return Sequences[i - 1];
        }
    }
    return nullptr;
}

// Null only when there are no sequences: a default name that matches nothing falls back to the
// lowest priority.
AnimSequence* VAnimComponent::GetDefaultSequence() const
{
    if (AnimSequence* named = FindSequence(DefaultSeqName))
    {
        return named;
    }
    return Sequences.count != 0 ? Sequences[0] : nullptr;
}

int32_t VAnimComponent::GetCurrentFrameIndex() const
{
    const AnimSequence* top = GetTopSequence();
    return top != nullptr ? top->GetFrameIndex(true) : -1;
}

// Uses the draw position, so around a step it can differ from the frame whose events fired last.
// The frame still belongs to its sequence.
AnimFrame* VAnimComponent::GetCurrentFrame() const
{
    const AnimSequence* top = GetTopSequence();
    const int32_t index = top != nullptr ? top->GetFrameIndex(true) : -1;
    return index >= 0 && static_cast<uint32_t>(index) < top->Frames.count
               ? top->Frames[static_cast<uint32_t>(index)]
               : nullptr;
}

// Calls fn on the animation of each carried child that has an attachment component and is based on
// this owner. The callers' fn repeats the request on the child, which passes it on in turn, so the
// depth counter is shared by all components.
template <typename Fn>
void VAnimComponent::PassOn(Fn fn)
{
    VBasingComponent* basing = owner != nullptr ? owner->GetComponent<VBasingComponent>() : nullptr;
    if (basing == nullptr || gPassOnDepth >= kMaxPassOnDepth)
    {
        return;
    }
    // Handles, since a block run by a child may destroy another child.
    VArray<Handle> carried;
    for (VEntity* child : basing->Carried)
    {
        if (child != nullptr)
        {
            carried.Add(child->GetHandle());
        }
    }
    ++gPassOnDepth;
    for (const Handle& handle : carried)
    {
        VEntity* child = ObjectCast<VEntity>(handle);
        if (child == nullptr || child->GetComponent<VAttachmentComponent>() == nullptr)
        {
            continue;
        }
        // Checked again at the moment of the call, since a block run for an earlier child may have
        // moved this one to another base.
        const VBasingComponent* childBasing = child->GetComponent<VBasingComponent>();
        if (childBasing == nullptr || childBasing->Base != owner)
        {
            continue;
        }
        if (VAnimComponent* anim = child->GetComponent<VAnimComponent>())
        {
            fn(anim);
        }
    }
    --gPassOnDepth;
}

// The request goes on to the children even if no sequence here bears the name. They get a rate of
// -1 and so keep their own.
void VAnimComponent::PlaySequence(HashedString name, bool restart, float rate)
{
    if (AnimSequence* sequence = FindSequence(name))
    {
        if (!sequence->bPlaying)
        {
            RunMessages(sequence->OnBegin);
        }
        sequence->bPlaying = true;
        // Zero or a negative rate, such as the -1 many callers pass, keeps the rate the sequence
        // already has.
        if (rate > 0.0f)
        {
            sequence->Rate = rate;
        }
        if (restart)
        {
            sequence->Position = 0.0f;
            // Cleared along with the position; a leftover step would make GetDrawPosition draw
            // from before the start.
            sequence->LastStep = 0.0f;
        }
    }
    PassOn([&](VAnimComponent* child) { child->PlaySequence(name, restart, -1.0f); });
    // A zero step moves nothing but takes up the new top sequence, its first events and its
    // collision primitive at once.
    Update(0.0f);
}

// Stopping runs no OnEnd; that belongs to a sequence that reaches its end in Advance.
void VAnimComponent::StopSequence(HashedString name, bool reset)
{
    if (AnimSequence* sequence = FindSequence(name))
    {
        sequence->bPlaying = false;
        if (reset)
        {
            sequence->Position = 0.0f;
            sequence->LastStep = 0.0f;
        }
    }
    // Keeps something on show while there are sequences, so stopping the default when nothing else
    // plays sets it going again.
    if (GetTopSequence() == nullptr)
    {
        MarkDefaultPlaying();
    }
    PassOn([&](VAnimComponent* child) { child->StopSequence(name, reset); });
    Update(0.0f);
}

namespace
{
// The hurt animation that a stop-all spares: the one running on the health
// that takes this entity's hits.
HashedString RunningHurtAnim(VEntity* owner)
{
    VHealthComponent* health = owner != nullptr ? owner->GetComponent<VHealthComponent>() : nullptr;
    health = VHealthComponent::ResolveWeakPoint(health);
    return health != nullptr && health->MyHurtState != 0 ? health->MyHurtAnim : HashedString::None();
}
} // namespace

void VAnimComponent::StopAllSequences(bool reset)
{
    const HashedString spared = RunningHurtAnim(owner);
    for (uint32_t i = 0; i < Sequences.count; ++i)
    {
        const HashedString name = Sequences[i]->Name;
        // The IsNone test matters for unnamed sequences: with no hurt animation running they would
        // equal the empty spared name and be left playing.
        if (name != DefaultSeqName && (spared.IsNone() || name != spared))
        {
            StopSequence(name, reset);
        }
    }
    // StopSequence has passed on the names found here; this also reaches sequences that only the
    // children have.
    PassOn([&](VAnimComponent* child) { child->StopAllSequences(reset); });
    Update(0.0f);
}

// The list is taken by value, so it stays the same while blocks run and children are asked in
// turn.
void VAnimComponent::StopAllSequencesExcept(VArray<HashedString> names, bool reset)
{
    const HashedString spared = RunningHurtAnim(owner);
    for (uint32_t i = 0; i < Sequences.count; ++i)
    {
        const HashedString name = Sequences[i]->Name;
        if (name != DefaultSeqName && (spared.IsNone() || name != spared) && !names.Contains(name))
        {
            StopSequence(name, reset);
        }
    }
    PassOn([&](VAnimComponent* child) { child->StopAllSequencesExcept(names, reset); });
    Update(0.0f);
}

// The flag serves twice: it rewinds what is stopped and restarts the sequence to be played.
void VAnimComponent::StopAllAndPlay(HashedString name, bool reset)
{
    StopAllSequences(reset);
    PlaySequence(name, reset, -1.0f);
}

void VAnimComponent::Update(float dt)
{
    bool topEnded = false;
    for (uint32_t i = 0; i < Sequences.count; ++i)
    {
        AnimSequence* sequence = Sequences[i];
        // Asked anew for each sequence, because blocks run by an earlier one may have started or
        // stopped others.
        const bool onTop = sequence == GetTopSequence();
        bool changed = false;
        if (onTop && sequence->Name != CurrentSeqName)
        {
            CurrentSeqName = sequence->Name;
            changed = true;
        }
        // A covered sequence with this flag stops and rewinds, so it does not resume when the one
        // above it ends.
        if (sequence->bPlaying && !onTop && sequence->bTrumpStop)
        {
            sequence->bPlaying = false;
            sequence->Position = 0.0f;
            sequence->LastStep = 0.0f;
        }
        // Jump sequences read their frame from the velocity, so there is no position to advance
        // and their frame events do not fire.
        if (!sequence->bPlaying || sequence->bJump)
        {
            continue;
        }
        if (sequence->Scrub == 0.0f)
        {
            if (sequence->Advance(dt, onTop, changed) && onTop)
            {
                topEnded = true;
            }
            continue;
        }
        VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
        if (spatial == nullptr)
        {
            continue;
        }
        float vx = spatial->Current.velocity.x;
        float vy = spatial->Current.velocity.y;
        if (const VFacingComponent* facing = owner->GetComponent<VFacingComponent>())
        {
            // Applying the facing's mirror lets ScrubX and ScrubY be given for one facing and
            // serve the mirrored one too.
            const VVec3 mirror = facing->GetMirrorScale();
            vx *= mirror.x;
            vy *= mirror.y;
        }
        // A negative result plays the sequence backwards.
        float movement = vy * sequence->ScrubY + vx * sequence->ScrubX;
        if (sequence->bScrubOmni)
        {
            movement = std::sqrt(vx * vx + vy * vy);
            if (vy > 0.0f)
            {
                const float n = vy / movement;
                // Turns speed into a signed rate by direction: straight along positive y gives
                // minus the full speed, 45 degrees gives 0, and a direction of (0.6, 0.8) gives
                // -0.28 of it.
                movement *= 1.0f - 2.0f * n * n;
            }
        }
        // Movement replaces time: a Scrub of 4 at a movement of 8 plays at double pace, and
        // standing still holds the frame.
        sequence->Advance(dt * (movement / sequence->Scrub), onTop, changed);
    }
    AnimSequence* top = GetTopSequence();
    // The sequence now uncovered was advanced earlier in the loop while still beneath the top, so
    // its attachments have not been handled yet.
    if (topEnded && top != nullptr)
    {
        if (AnimFrame* frame = GetCurrentFrame())
        {
            // A copy, so the walk does not depend on a frame that the processing might replace.
            const VArray<AnimAttachRecord> attachments = frame->Attachments;
            ProcessAttachments(top, attachments, false);
        }
    }
    top = GetTopSequence();
    VCollisionComponent* collision = owner != nullptr ? owner->GetComponent<VCollisionComponent>() : nullptr;
    if (collision != nullptr && top != nullptr)
    {
        collision->SetActivePrimitive(top->Primitive);
    }
}

// Without a frame the quad is scaled to nothing in x and y, so no sprite shows. Mirroring turns
// the sideways offset here and leaves the scale alone.
VMatrix VAnimComponent::GetFrameMatrix() const
{
    VMatrix out;
    const AnimFrame* frame = GetCurrentFrame();
    if (frame == nullptr)
    {
        return VMatrix::Scaling(out, VVec3(0.0f, 0.0f, 1.0f));
    }
    VMatrix scale;
    VMatrix move;
    VMatrix::Scaling(scale, VVec3(frame->SpSclX, frame->SpSclY, 1.0f));
    VMatrix::Translation(move, VVec3(IsMirrored() ? -frame->SpOffX : frame->SpOffX, frame->SpOffY, 0.0f));
    return VMatrix::Multiply(out, scale, move);
}

VMatrix VAnimComponent::GetFrameTransform() const
{
    VMatrix out;
    const AnimFrame* frame = GetCurrentFrame();
    if (frame == nullptr)
    {
        return VMatrix::Identity(out);
    }
    VMatrix scale;
    VMatrix move;
    VMatrix::Scaling(scale, VVec3(frame->TexW, frame->TexH, 1.0f));
    VMatrix::Translation(move, VVec3(frame->TexX, frame->TexY, 0.0f));
    return VMatrix::Multiply(out, scale, move);
}

// Takes the first live attachment of that name; an unknown name or a missing spatial component
// gives 0, 0. A Location.x of 3 at position 10 gives 13, or 7 when mirrored.
void VAnimComponent::GetFrameAttachPoint(HashedString name, float& x, float& y) const
{
    x = 0.0f;
    y = 0.0f;
    const VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    if (spatial == nullptr)
    {
        return;
    }
    for (const AnimAttachRecord& record : LiveAttachments)
    {
        if (record.Name == name)
        {
            x = (IsMirrored() ? -record.Location.x : record.Location.x) + spatial->Current.position.x;
            y = record.Location.y + spatial->Current.position.y;
            return;
        }
    }
}

// Entries are numbered in sorted order, so a definition with changed priorities matches saved
// entries to other sequences.
void VAnimComponent::Save(EZNode& node, VArray<VString>&)
{
    for (uint32_t i = 0; i < Sequences.count; ++i)
    {
        const AnimSequence* sequence = Sequences[i];
        EZNodeWriteBool(node, SequenceKey(i, "bPlaying"), sequence->bPlaying);
        EZNodeWriteFloat(node, SequenceKey(i, "Rate"), sequence->Rate);
        EZNodeWriteFloat(node, SequenceKey(i, "Position"), sequence->Position);
        EZNodeWriteFloat(node, SequenceKey(i, "LastStep"), sequence->LastStep);
        EZNodeWriteInt(node, SequenceKey(i, "CachedFrameNum"), sequence->CachedFrameNum);
    }
    static const HashedString defaultKey = Id("DefaultSeqName");
    // Saved because the default can change during play, through ScriptSetIdleAnim for one.
    EZNodeWriteHashedString(node, defaultKey, DefaultSeqName);
}

namespace
{
// A saved float that is no finite number leaves the field as it was.
void ReadFinite(const EZNode& node, HashedString key, float& field)
{
    float value = 0.0f;
    if (EZNodeReadFloat(node, key, value) && std::isfinite(value))
    {
        field = value;
    }
}
} // namespace

void VAnimComponent::LoadState(const EZNode& node)
{
    static const HashedString values = Id("EZNode");
    // A node without saved values is a plain definition, and the state that LoadDefinition set up
    // stands.
    if (node.FindChild(0, values).IsNull())
    {
        return;
    }
    for (uint32_t i = 0; i < Sequences.count; ++i)
    {
        AnimSequence* sequence = Sequences[i];
        EZNodeReadBool(node, SequenceKey(i, "bPlaying"), sequence->bPlaying);
        ReadFinite(node, SequenceKey(i, "Rate"), sequence->Rate);
        ReadFinite(node, SequenceKey(i, "Position"), sequence->Position);
        ReadFinite(node, SequenceKey(i, "LastStep"), sequence->LastStep);
        EZNodeReadInt(node, SequenceKey(i, "CachedFrameNum"), sequence->CachedFrameNum);
    }
    static const HashedString defaultKey = Id("DefaultSeqName");
    EZNodeReadHashedString(node, defaultKey, DefaultSeqName);
}
