// MapSelectMenu: the maps one campaign document lists, six a page. Choosing
// one drops the working save data, resets the run, makes it the map the
// next run starts on and opens the character select.
#pragma once

#include "game/menus/PagedSelectMenu.h"
#include "game/world/CampaignRegistry.h"

class MapSelectMenu : public PagedSelectMenu
{
public:
    explicit MapSelectMenu(const NamedFlag& campaign);

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;

    const VArray<NamedFlag>& GetMaps() const { return maps; }

protected:
    int32_t EntryCount() const override { return static_cast<int32_t>(maps.count); }
    VString EntryText(int32_t i) const override { return names[static_cast<uint32_t>(i)]; }
    bool EntryComplete(int32_t i) const override { return maps[static_cast<uint32_t>(i)].Flag; }
    void Choose(int32_t i) override;

private:
    VArray<NamedFlag> maps;
    VArray<VString> names;
};
