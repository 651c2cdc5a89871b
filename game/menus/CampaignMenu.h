// CampaignMenu: the developer's list of the campaign documents the registry
// knows, six a page, each row the document's "Campaign" "Name". The
// selected campaign's name also shows in a line below the list. Choosing
// one drops the working save data, resets the run, forgets any chosen map,
// makes it the game's campaign and opens its map select.
#pragma once

#include "game/menus/PagedSelectMenu.h"
#include "game/world/CampaignRegistry.h"

class CampaignMenu : public PagedSelectMenu
{
public:
    CampaignMenu();

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;

    const VArray<NamedFlag>& GetCampaigns() const { return campaigns; }
    const VArray<VString>& GetNames() const { return names; }
    // The "Campaign" "Name" of the document, read afresh; empty when the
    // document cannot be read.
    static VString ReadDisplayName(const VString& document);
    // The line under the list: the selected entry's name, centred at y 368.
    static void DrawSelectedName(const VString& name);

protected:
    int32_t EntryCount() const override { return static_cast<int32_t>(campaigns.count); }
    VString EntryText(int32_t i) const override { return names[static_cast<uint32_t>(i)]; }
    bool EntryComplete(int32_t i) const override { return campaigns[static_cast<uint32_t>(i)].Flag; }
    void Choose(int32_t i) override;

private:
    VArray<NamedFlag> campaigns;
    VArray<VString> names;
};
