// Entity definition documents: data-tree documents named by the hashed id of
// their file name, read through VDataTreeCache.
//
// The component elements are the root's direct children. Three root children
// are read here: "Class" ("Name": the registry name of the class; the last
// one counts), "GUID" ("GUID": "assign" in any case, or the GUID in
// hexadecimal; the last one counts) and "EntInst" ("Template": the template
// name; the first one counts). Definitions come from content files and room
// instance documents, so they are outside input: a damaged document is
// refused (and logged) as if it were missing, and any element that no
// component factory knows is skipped.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"

#include <cstdint>

// The GUID of no entity.
constexpr uint32_t kNoEntityGuid = 0xFFFFFFFFu;

// Both top bits set: a GUID handed out at run time by the save manager.
constexpr bool IsRuntimeGuid(uint32_t guid)
{
    return (guid & 0xC0000000u) == 0xC0000000u;
}

enum class DefinitionState
{
    None,    // the none id: no document, which is allowed
    Missing, // no stream source holds the file
    Damaged, // the file exists but could not be read
    Sound,
};

DefinitionState GetDefinitionState(HashedString definitionId);

// The document's root; EZNode::Null() for the none id and for a missing or
// damaged document.
const EZNode& GetEntityDefinition(HashedString definitionId);

// The hexadecimal GUID of the last "GUID" child that is not "assign"; the
// default when there is none.
uint32_t ReadDefinitionGuid(uint32_t defaultGuid, HashedString definitionId);
// The id of the first "EntInst" child's "Template"; the none id when absent.
HashedString GetDefinitionTemplate(HashedString definitionId);
// Whether the root has a direct child of the name.
bool DefinitionHasChild(HashedString definitionId, HashedString name);
// False for a missing or damaged document (a damaged one is logged on each
// refusal), and for a GUID whose working-set record marks the entity
// permanently dead ("Delete" / "Dead" = "true").
bool CanSpawnEntity(HashedString definitionId, uint32_t guid);
