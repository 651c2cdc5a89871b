// CharSelMenu: the tuning characters, four a page, each row the localised
// text of the character's name path. Choosing one closes every menu, clears
// the world and the run, makes the character the game's player files and
// starts the game's campaign at its entry (or the chosen map), the player
// at the default entry: play begins without a save slot or title card.
#pragma once

#include "game/menus/PagedSelectMenu.h"
#include "game/menus/TuningCharacters.h"

class CharSelMenu : public PagedSelectMenu
{
public:
    explicit CharSelMenu(const VArray<CharacterEntry>& list);

    const VArray<CharacterEntry>& GetCharacters() const { return characters; }

protected:
    int32_t EntryCount() const override { return static_cast<int32_t>(characters.count); }
    VString EntryText(int32_t i) const override;
    void Choose(int32_t i) override;

private:
    VArray<CharacterEntry> characters;
};
