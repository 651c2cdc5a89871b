// The four hook lists through which the engine and the game build objects,
// components and run script words: each list is asked in registration order
// (the engine's own entry first) and the first answer wins. Entries are
// appended during start-up and never removed. Main thread only.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

class VComponent;
class VEntity;
class VRTTIBase;

// Object factories: (class type id) -> new object or null.
class ObjectFactoryList
{
public:
    using Factory = VRTTIBase* (*)(uint32_t classTypeId);

    static void Register(Factory factory);
    // The first non-null answer of the non-null entries; null when none answers.
    static VRTTIBase* Create(uint32_t classTypeId);
    static const VArray<Factory>& GetEntries();
};

// Component factories: (entity, short-name id) -> the entity's component of
// that class, existing or newly attached, or null for an unknown name.
class ComponentFactoryList
{
public:
    using Factory = VComponent* (*)(VEntity* entity, HashedString name);

    static void Register(Factory factory);
    static VComponent* Create(VEntity* entity, HashedString name);
    static const VArray<Factory>& GetEntries();
};

// Script command words: true when the hook knew the word and ran it.
class CommandHandlerList
{
public:
    using Hook = bool (*)(const HashedString* word, const VArray<VString>& tokens, Handle context,
                          Handle other);

    static void Register(Hook hook);
    // Stops at the first hook that answers true; false when none did.
    static bool Invoke(const HashedString* word, const VArray<VString>& tokens, Handle context, Handle other);
    static const VArray<Hook>& GetEntries();
};

// Script condition words: true when the hook knew the word; it has then
// stored its answer in result.
class ConditionHandlerList
{
public:
    using Hook = bool (*)(bool* result, const HashedString* word, const VArray<VString>& tokens,
                          Handle context, Handle other);

    static void Register(Hook hook);
    // Stops at the first hook that answers true; false (result untouched) when none did.
    static bool Invoke(bool* result, const HashedString* word, const VArray<VString>& tokens, Handle context,
                       Handle other);
    static const VArray<Hook>& GetEntries();
};
