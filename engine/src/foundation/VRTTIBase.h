// VRTTIBase: the root of every object that other objects may refer to.
//
// Construction registers the object under a fresh serial (its handle) and
// destruction unregisters it, so handles to it resolve to null afterwards. It
// also carries the engine's type information: every class has a type id, the
// hashed id of its class name, and an IsA test that holds for the class and all
// its bases. Type ids are valid within one run only; files store class names.
// Main thread only; no lock.
#pragma once

#include "foundation/Handle.h"

#include <cstdint>

class VRTTIBase
{
public:
    VRTTIBase();
    // A copy is a new object with a serial of its own.
    VRTTIBase(const VRTTIBase& other);
    // Assignment keeps the object's own serial.
    VRTTIBase& operator=(const VRTTIBase&) { return *this; }
    virtual ~VRTTIBase();

    virtual uint32_t GetTypeId() const;
    // Whether the object's class is the class of the id or derives from it.
    virtual bool IsA(uint32_t typeId) const;

    static uint32_t StaticTypeId();
    static bool StaticIsA(uint32_t typeId);

    // The type id of a class name: its hashed-string id (names ignore case).
    static uint32_t TypeIdOfName(const char* name);

    Handle GetHandle() const { return handle; }

private:
    friend class VHandleRegistry;
    Handle handle;
};

// Declares a class's type id and its direct base for the type tests, e.g.
//     class VEntity : public VRTTIBase { VOST_RTTI(VEntity, VRTTIBase) ... };
// VOST_RTTI_NAMED takes the registry name (a test double standing in for a class
// declares that class's name). Leaves the access at public.
#define VOST_RTTI_NAMED(Class, Base, Name)                                                                   \
public:                                                                                                      \
    static uint32_t StaticTypeId()                                                                           \
    {                                                                                                        \
        static const uint32_t id = VRTTIBase::TypeIdOfName(Name);                                            \
        return id;                                                                                           \
    }                                                                                                        \
    static bool StaticIsA(uint32_t typeId)                                                                   \
    {                                                                                                        \
        return typeId == StaticTypeId() || Base::StaticIsA(typeId);                                          \
    }                                                                                                        \
    uint32_t GetTypeId() const override                                                                      \
    {                                                                                                        \
        return StaticTypeId();                                                                               \
    }                                                                                                        \
    bool IsA(uint32_t typeId) const override                                                                 \
    {                                                                                                        \
        return StaticIsA(typeId);                                                                            \
    }

// As VOST_RTTI, under the class name as written.
#define VOST_RTTI(Class, Base) VOST_RTTI_NAMED(Class, Base, #Class)
