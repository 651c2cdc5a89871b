// TitleComponent ("Title"): an entity's displayable name, a key of the
// campaign's "Strings" table with an optional kind text. The HUD shows the
// title of the player's target, the boss intro both texts, and the player
// takes an entity with a title as its combat target. Saves nothing.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/HashedString.h"
#include "foundation/VString.h"

class TitleComponent : public VSerialComponent
{
    VOST_RTTI(TitleComponent, VSerialComponent)

public:
    // "Text", "Section" and the "Text" of an "Archetype" child; an absent key
    // keeps its field.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // The game's campaign string of table "Strings", Section and Text (or
    // ArchetypeText); the lookup's own placeholder when nothing holds it.
    VString GetTitleText() const;
    VString GetSubtitleText() const;

    HashedString Section;
    HashedString Text;
    HashedString ArchetypeText;
};
