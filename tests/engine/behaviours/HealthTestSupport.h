// Shared set-up of the health and AI tests: stand-ins for the sprite,
// renderable, anim, basing and facing companions reached through
// HealthCompanionHooks, a command word that records what messages ran, and
// entities built in code.
#pragma once

#include "behaviours/HealthCompanionHooks.h"
#include "behaviours/HealthRegistration.h"
#include "behaviours/VAIComponent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/EntityHookLists.h"
#include "entities/ExpressionLexer.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptConditions.h"
#include "entities/ScriptWorldHooks.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/VCoreApp.h"
#include "foundation/VTickMgr.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace healthtest
{
inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

using NodeValues = std::initializer_list<std::pair<const char*, const char*>>;

inline EZNode MakeNode(const char* name, NodeValues values, std::initializer_list<EZNode> children = {})
{
    EZNode node;
    node.SetName(Id(name));
    for (const auto& value : values)
    {
        node.SetText(Id(value.first), value.second);
    }
    for (const EZNode& child : children)
    {
        node.AddChild(child);
    }
    return node;
}

inline EZNode Action(const char* line)
{
    return MakeNode("Action", {{"Text", line}});
}

// What the companions were asked, per entity.
struct Companions
{
    bool sprite = false;
    bool renderable = false;
    bool anim = false;
    std::vector<std::string> overrides; // "" for none
    std::vector<bool> visibility;
    std::vector<std::string> anims;
    VEntity* base = nullptr;   // through an attachment
    int32_t facing = 0;        // 0 none
    void (*unground)(VEntity*) = nullptr;
    void (*hitWall)(VEntity*, Handle) = nullptr;
};

std::map<const VEntity*, Companions>& Table();
Companions& Of(const VEntity* entity);
// The messages run through "note X", in order.
std::vector<std::string>& Notes();
bool& ViewKnown();
HealthViewRect& View();
Handle& PlayerHandle();

void InstallCompanionHooks();

struct Thing
{
    std::unique_ptr<VEntity> entity = std::make_unique<VEntity>();
    VHealthComponent* health = nullptr;
    VEntity* operator->() { return entity.get(); }
    Handle handle() const { return entity->GetHandle(); }
};

// An entity with a health component loaded from the values (a "Health"
// element) and, when allegiance is not kNone, an allegiance component.
Thing MakeHealthThing(NodeValues values, int32_t allegiance = VAllegianceComponent::kEnemy, bool sprite = true,
                      std::initializer_list<EZNode> children = {});
// An entity on the player's side, to deal hits.
Thing MakeAttacker();
// A hit of the amount from the attacker.
DamageEvent Hit(const Thing& attacker, float amount);

void RunCommand(const char* line, Handle context, Handle other = Handle());
bool RunCondition(const char* line, Handle context, Handle other = Handle());

class HealthFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};
} // namespace healthtest
