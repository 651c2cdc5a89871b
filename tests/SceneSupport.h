// What the engine-level scene tests share: the live entities in the order of
// their fixed GUIDs (so snapshots do not depend on addresses), and numbers
// printed to a fixed number of decimals (so tiny float noise shows).
#pragma once

#include "entities/LiveEntityMap.h"
#include "entities/VEntity.h"
#include "entities/VGUIDComponent.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace scenetest
{
inline uint32_t GuidOf(VEntity* e)
{
    const VGUIDComponent* g = e->GetComponent<VGUIDComponent>();
    return g != nullptr ? g->guid : 0xFFFFFFFFu;
}

inline std::vector<VEntity*> LiveByGuid()
{
    std::vector<VEntity*> live;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        live.push_back(it.node->key);
    }
    std::stable_sort(live.begin(), live.end(), [](VEntity* a, VEntity* b) { return GuidOf(a) < GuidOf(b); });
    return live;
}

inline VEntity* FindByGuid(uint32_t guid)
{
    for (VEntity* e : LiveByGuid())
    {
        if (GuidOf(e) == guid)
        {
            return e;
        }
    }
    return nullptr;
}

inline std::string Fixed(float v, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v));
    return text;
}
} // namespace scenetest
