// Typed values in saved state, and vector readers of definition nodes.
//
// The typed accessors keep their values as text in the first child named
// "EZNode" of a node: the writers create that child when missing and replace
// an earlier value; the readers answer false and leave the output alone when
// the child or the key is missing. Text forms: int "%d", float "%f", bool
// "true"/"false", a name its text, vectors "%f %f[ %f]", an entity reference
// the "%08x" form of the entity's GUID ("ffffffff" for none).
#pragma once

#include "foundation/EZNode.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VQuat.h"
#include "foundation/VString.h"
#include "foundation/VVec2.h"
#include "foundation/VVec3.h"

void EZNodeWriteInt(EZNode& node, HashedString key, int32_t value);
bool EZNodeReadInt(const EZNode& node, HashedString key, int32_t& out);
void EZNodeWriteFloat(EZNode& node, HashedString key, float value);
bool EZNodeReadFloat(const EZNode& node, HashedString key, float& out);
void EZNodeWriteBool(EZNode& node, HashedString key, bool value);
bool EZNodeReadBool(const EZNode& node, HashedString key, bool& out);
void EZNodeWriteString(EZNode& node, HashedString key, const VString& value);
bool EZNodeReadString(const EZNode& node, HashedString key, VString& out);
void EZNodeWriteHashedString(EZNode& node, HashedString key, HashedString value);
bool EZNodeReadHashedString(const EZNode& node, HashedString key, HashedString& out);
void EZNodeWriteVec2(EZNode& node, HashedString key, const VVec2& value);
bool EZNodeReadVec2(const EZNode& node, HashedString key, VVec2& out);
void EZNodeWriteVec3(EZNode& node, HashedString key, const VVec3& value);
bool EZNodeReadVec3(const EZNode& node, HashedString key, VVec3& out);
void EZNodeWriteEntityRef(EZNode& node, HashedString key, Handle value);
bool EZNodeReadEntityRef(const EZNode& node, HashedString key, Handle& out);

// The GUID text of the entity the handle refers to: its GUID component's
// GUID, else the GUID the handle registry keeps for the serial (an entity
// destroyed since), else "ffffffff".
VString EZNodeWriteHandle(Handle handle);
// The handle of the live entity with the GUID (one index search), else the
// serial the registry keeps for the GUID, reserved on a miss so that the
// handle resolves once that entity spawns. "ffffffff" gives the null handle.
Handle EZNodeReadHandle(const VString& text);

// x, y, z from the plain values "X", "Y", "Z" (0 for each absent one).
VVec3 ReadVec3XYZ(const EZNode& node);
// Overwrites only the components present.
void ReadVec3Into(VVec3& vector, const EZNode& node);
// The axis from the first "Axis" child, the angle (radians) from "Angle".
VQuat ReadRotation(const EZNode& node);
