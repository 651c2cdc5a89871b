// GameObjectFactory: the eight class slots.
#include "game/application/GameObjectFactory.h"

#include "foundation/VRTTIBase.h"

#include <cstddef>
#include <cstring>

namespace
{
// Creates game objects from type ids through a fixed table of class names. SetGameObjectCreator
// fills a slot by name, CreateGameObject finds the slot by id and runs its creator, and the reset
// empties the slots again. A creator must therefore be set before its class can be created.
struct ClassSlot
{
    const char* name;
    GameObjectCreator create;
};

ClassSlot gSlots[] = {
    {"HolmakEntity", nullptr}, {"MapPlayer", nullptr},      {"Player", nullptr},
    {"GroupManager", nullptr}, {"CRTRef", nullptr},         {"WorldEntity", nullptr},
    {"DynWorldEntity", nullptr}, {"IntroCard", nullptr},
};
} // namespace

bool SetGameObjectCreator(const char* typeName, GameObjectCreator create)
{
    if (typeName == nullptr)
    {
        return false;
    }
    for (ClassSlot& slot : gSlots)
    {
        if (std::strcmp(slot.name, typeName) == 0)
        {
            slot.create = create;
            return true;
        }
    }
    return false;
}

void ResetGameObjectCreators()
{
    for (ClassSlot& slot : gSlots)
    {
        slot.create = nullptr;
    }
}

VRTTIBase* CreateGameObject(uint32_t classTypeId)
{
    // The ids are worked out once, on the first call, in table order, so ids.of[i] belongs to
    // gSlots[i]. Creators set later need no refresh, because the names stay fixed.
    static const auto ids = []
    {
        struct Ids
        {
            uint32_t of[sizeof(gSlots) / sizeof(gSlots[0])];
        } out{};
        for (size_t i = 0; i < sizeof(gSlots) / sizeof(gSlots[0]); ++i)
        {
            out.of[i] = VRTTIBase::TypeIdOfName(gSlots[i].name);
        }
        return out;
    }();
    for (size_t i = 0; i < sizeof(gSlots) / sizeof(gSlots[0]); ++i)
    {
        const ClassSlot& slot = gSlots[i];
        if (ids.of[i] == classTypeId)
        {
            // A known class without a creator gives null, which the caller cannot tell from an
            // unknown id.
            return slot.create != nullptr ? slot.create() : nullptr;
        }
    }
    return nullptr;
}
