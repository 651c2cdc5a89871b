// The condition word table, its dispatch and its tests.
#include "game/flow/GameConditionWords.h"

#include "behaviours/VAnimComponent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/VMap.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/flow/GameWordSupport.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VCamera.h"

#include <cmath>

namespace
{
using gamewords::ConditionFn;
using gamewords::HasArgs;
using gamewords::Hooks;
using gamewords::TargetEntity;
using gamewords::Tokens;

// Answers yes-or-no questions for scripts. Dispatch looks a hashed word up in a static table, runs
// the test found there with the tokens and both handles, and reports separately whether the word
// is known and what the answer is. The table is filled from kRows on first use, so Dispatch and
// GetWordCount fill it before reading. Tests that lack an argument, entity or hook answer false,
// except offscreen, which is the negation of onscreen. The on-screen test compares world-space
// rectangles with the camera's view.
struct Rect
{
    float minX;
    float minY;
    float maxX;
    float maxY;
};

// True when the rectangle lies wholly past one edge of the view, widened by margin on every side.
// The comparisons are strict, so touching counts as inside: with a half width of 100, a centre of
// 0 and a margin of 10, a minX of 110 is inside and 111 is outside.
bool Outside(const Rect& r, float cx, float cy, float margin)
{
    return r.maxX < cx - GameConditionWords::kHalfViewWidth - margin ||
           r.minX > cx + GameConditionWords::kHalfViewWidth + margin ||
           r.maxY < cy - GameConditionWords::kHalfViewHeight - margin ||
           r.minY > cy + GameConditionWords::kHalfViewHeight + margin;
}

VEntity* Target1(const Tokens& tokens, Handle self, Handle other)
{
    return HasArgs(tokens, 1) ? TargetEntity(tokens[1], self, other) : nullptr;
}

// A known word whose answer is false: Dispatch returns true for it, whereas an unknown word makes
// Dispatch itself return false.
bool Whatever(const Tokens&, Handle, Handle)
{
    return false;
}

bool Secret(const Tokens&, Handle self, Handle)
{
    VEntity* entity = gamewords::SelfEntity(self);
    bool visible = true;
    // The hook's return value says whether it filled in visible, so an entity it knows nothing
    // about is not taken for a hidden secret.
    return entity != nullptr && Hooks().secretVisible != nullptr && Hooks().secretVisible(*entity, visible) &&
           !visible;
}

bool OnScreen(const Tokens& tokens, Handle self, Handle other)
{
    return GameConditionWords::IsOnScreen(tokens, self, other);
}

// Being a plain negation, this is true when the target, its position or the camera is missing.
bool OffScreen(const Tokens& tokens, Handle self, Handle other)
{
    return !GameConditionWords::IsOnScreen(tokens, self, other);
}

bool IsEquippable(const Tokens& tokens, Handle, Handle)
{
    return HasArgs(tokens, 1) && Hooks().isEquippable != nullptr && Hooks().isEquippable(tokens[1]);
}

bool IsSalable(const Tokens& tokens, Handle, Handle)
{
    return HasArgs(tokens, 1) && Hooks().isSalable != nullptr && Hooks().isSalable(tokens[1]);
}

// The target's equipment holds the item; false (known stays false) without one.
bool Holds(const Tokens& tokens, Handle self, Handle other, bool& known)
{
    known = false;
    VEntity* target = HasArgs(tokens, 2) ? TargetEntity(tokens[1], self, other) : nullptr;
    bool holds = false;
    if (target != nullptr && Hooks().holdsItem != nullptr && Hooks().holdsItem(*target, tokens[2], holds))
    {
        known = true;
    }
    return holds;
}

bool HasInv(const Tokens& tokens, Handle self, Handle other)
{
    bool known = false;
    return Holds(tokens, self, other, known) && known;
}

// known is needed here: simply negating HasInv would answer true for a missing target or hook.
bool HasNoInv(const Tokens& tokens, Handle self, Handle other)
{
    bool known = false;
    const bool holds = Holds(tokens, self, other, known);
    return known && !holds;
}

bool HasEventLock(const Tokens&, Handle, Handle)
{
    VEntity* world = gamewords::WorldEntity();
    int32_t count = 0;
    return world != nullptr && Hooks().eventLockCount != nullptr && Hooks().eventLockCount(*world, count) &&
           count >= 1;
}

// Looks at the player, whatever the tokens say.
bool NeedsHealing(const Tokens&, Handle, Handle)
{
    const VHealthComponent* health = ObjectCast<VHealthComponent>(gamewords::PlayerEntity());
    return health != nullptr && health->Health < health->MaxHealth;
}

// A target without a health component answers false, so it does not count as dead.
bool Dead(const Tokens& tokens, Handle self, Handle other)
{
    const VHealthComponent* health = ObjectCast<VHealthComponent>(Target1(tokens, self, other));
    return health != nullptr && health->Health <= 0.0f;
}

bool Stunned(const Tokens& tokens, Handle self, Handle other)
{
    const VHealthComponent* health = ObjectCast<VHealthComponent>(Target1(tokens, self, other));
    return health != nullptr && health->RemStunTime > 0.0f;
}

bool HasPrimaryWeapon(const Tokens& tokens, Handle self, Handle other)
{
    VEntity* target = Target1(tokens, self, other);
    VArray<VString> items;
    return target != nullptr && Hooks().locationItems != nullptr &&
           Hooks().locationItems(*target, HashedString::FromText("Primary"), items) && items.count >= 1;
}

// Up to two spellings share one test. A row with a single spelling leaves words[1] null, and
// FillTable skips it.
struct WordRow
{
    const char* words[2];
    ConditionFn test;
};

// A new condition needs just its test and a row here. The 13 rows give 15 words, because two of
// them have a second spelling.
const WordRow kRows[] = {
    {{"whatever"}, &Whatever},
    {{"secret"}, &Secret},
    {{"onscreen"}, &OnScreen},
    {{"offscreen"}, &OffScreen},
    {{"isequippable"}, &IsEquippable},
    {{"issalable"}, &IsSalable},
    {{"hasinv", "hasinventory"}, &HasInv},
    {{"hasnoinv", "hasnoinventory"}, &HasNoInv},
    {{"haseventlock"}, &HasEventLock},
    {{"needshealing"}, &NeedsHealing},
    {{"dead"}, &Dead},
    {{"stunned"}, &Stunned},
    {{"hasprimaryweapon"}, &HasPrimaryWeapon},
};

// A static inside the function is built on the first call, so the table does not depend on the
// order in which files initialise their globals.
VMap<HashedString, ConditionFn>& Table()
{
    static VMap<HashedString, ConditionFn> table;
    return table;
}

void FillTable()
{
    // Makes repeated calls cheap: once filled, the table is not built again.
    if (!Table().IsEmpty())
    {
        return;
    }
    for (const WordRow& row : kRows)
    {
        for (const char* word : row.words)
        {
            if (word != nullptr)
            {
                Table().Set(HashedString::FromText(word), row.test);
            }
        }
    }
}
} // namespace

bool GameConditionWords::Dispatch(bool* result, const HashedString* word, const VArray<VString>& tokens,
                                  Handle self, Handle other)
{
    FillTable();
    if (word == nullptr)
    {
        return false;
    }
    const auto* entry = Table().Find(*word);
    if (entry == nullptr || entry->value == nullptr)
    {
        return false;
    }
    // The test runs even when result is null. For an unknown word the function has already
    // returned, with *result left as it was.
    const bool value = entry->value(tokens, self, other);
    if (result != nullptr)
    {
        *result = value;
    }
    return true;
}

// Does not fill the table, unlike GetWordCount, so it can tell whether a first use has happened
// yet.
bool GameConditionWords::IsTableFilled()
{
    return !Table().IsEmpty();
}

int32_t GameConditionWords::GetWordCount()
{
    FillTable();
    return Table().GetCount();
}

// An entity is off screen only when both its collision box and its sprite lie outside the view.
// One without an animation component, or without an active primitive, therefore counts as on
// screen wherever it stands. A missing target, position or camera gives false.
bool GameConditionWords::IsOnScreen(const VArray<VString>& tokens, Handle self, Handle other)
{
    VEntity* target = Target1(tokens, self, other);
    if (target == nullptr)
    {
        return false;
    }
    const float margin = HasArgs(tokens, 2) ? tokens[2].ToFloat() : 0.0f;
    const VSpatialComponent* s = gamewords::SpatialOf(target);
    const HolmakGame* game = gamewords::Game();
    const VCamera* camera = game != nullptr ? game->GetGameCamera() : nullptr;
    if (s == nullptr || camera == nullptr)
    {
        return false;
    }
    const float cx = camera->eye.x;
    const float cy = camera->eye.y;
    const VVec3& p = s->Current.position;

    bool collisionOff = false;
    const VCollisionComponent* collision = ObjectCast<VCollisionComponent>(target);
    if (VCollisionInstance* primitive = collision != nullptr ? collision->GetActivePrimitive() : nullptr)
    {
        VBounds local;
        primitive->LocalBounds(local);
        const Rect box{p.x + local.min.x, p.y + local.min.y, p.x + local.max.x, p.y + local.max.y};
        collisionOff = Outside(box, cx, cy, margin);
    }

    const VAnimComponent* anim = ObjectCast<VAnimComponent>(target);
    if (anim == nullptr)
    {
        return true;
    }
    const VMatrix frame = anim->GetFrameMatrix();
    const float centreX = p.x + frame.m[3][0];
    const float centreY = p.y + frame.m[3][1];
    // The diagonal holds the sprite's full size, so an entry of 32 gives a half width of 16. The
    // absolute value matters for a negative entry, which would otherwise put minX to the right of
    // maxX.
    const float halfW = std::fabs(frame.m[0][0]) * 0.5f;
    const float halfH = std::fabs(frame.m[1][1]) * 0.5f;
    const Rect sprite{centreX - halfW, centreY - halfH, centreX + halfW, centreY + halfH};
    const bool spriteOff = Outside(sprite, cx, cy, margin);
    return !(spriteOff && collisionOff);
}
