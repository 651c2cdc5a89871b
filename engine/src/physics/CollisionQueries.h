// Traces and overlaps against the collision world.
//
// Positions in and out are owner positions: the primitive's ScaledOffset is
// added on the way in and taken off every returned record. The results list
// belongs to the caller and should be handed in empty: a record already in
// it marks its object as already hit (and is shifted like the others).
// Main thread only; the decision operations and OnContact must not start
// another query while one runs.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VVec3.h"
#include "foundation/WorldUp.h"
#include "physics/VCollisionShape.h"

#include <cstdint>

class VCollisionInterface;
class VCollisionWorld;

// Trace flags.
constexpr uint32_t TraceStopAtContact = 1; // drop the rest of the move at the first blocking contact
constexpr uint32_t TraceSolidOnly = 4;     // component primitives count only when they block

// Slides split motion along and across the world's up direction (gWorldUp).
// The starting weights of the slide blend; 0 and never changed by the engine.
extern float gRedirectPlaneWeight;
extern float gRedirectUpWeight;

// Moves the primitive from one owner position to another, deflected by what
// it hits according to its current response. results ends with the end
// record (Hit 0, Time +infinity, Position where the owner ends up), after
// every recorded contact in the order they happened. True when nothing was
// met (results then holds the end record only). The trace ends at the fifth
// blocking contact.
bool TraceWorld(const VVec3& from, const VVec3& to, VCollisionInterface* primitive, VCollisionWorld* world,
                VArray<VCollisionResult>& results, const uint32_t* flags, const uint32_t* mask);

// Appends one record per object the primitive overlaps at the owner
// position; true when results is not empty afterwards. Positions are not
// shifted.
bool OverlapWorld(const VVec3& position, VCollisionInterface* primitive, VCollisionWorld* world,
                  VArray<VCollisionResult>& results, const uint32_t* flags, const uint32_t* mask);
