// The developer's campaign select.
#include "game/menus/CampaignMenu.h"

#include "foundation/EZNode.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGame.h"
#include "game/menus/FrontEndSupport.h"
#include "game/menus/MapSelectMenu.h"
#include "menus/MenuQuads.h"
#include "menus/VMenuMgr.h"
#include "renderer/VFont.h"

#include <cstdint>

// Keeps two arrays in step, the registry's campaigns and their display names, and lets the paging
// base class reach them by row number. Names are read from the documents once, in the constructor,
// so the drawing on each Frame command needs no file access. Both arrays must be full before
// Build, as the entry overrides read them. Choose prepares the save data and the game, then hands
// over to the map select.
CampaignMenu::CampaignMenu() : PagedSelectMenu("CampaignMenu", 6, 0.8f * 0.85f)
{
    LoadCampaignRegistry(campaigns);
    for (const NamedFlag& campaign : campaigns)
    {
        names.Add(ReadDisplayName(campaign.Name));
    }
    Build(true);
}

VString CampaignMenu::ReadDisplayName(const VString& document)
{
    EZNode root;
    // A document that is unnamed or fails to load gives an empty name, which still takes its place
    // in the names array and is skipped by DrawSelectedName.
    if (document.IsEmpty() || !EZNode::LoadFile(document.GetText(), root))
    {
        return VString();
    }
    return root.FindChild(0, frontend::Id("Campaign")).GetValue(frontend::Id("Name"));
}

void CampaignMenu::DrawSelectedName(const VString& name)
{
    VFont* font = frontend::PromptFont();
    if (font == nullptr || name.GetLength() == 0)
    {
        return;
    }
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    const uint32_t tint = menus != nullptr ? menus->tint : 0xFFFFFFFFu;
    const float slide = menus != nullptr ? menus->slide : 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Measured at the same 0.5 scale as it is drawn, or the centring would be off: a width of 100
    // starts the text at 512 - 50 = 462 menu units, plus the slide.
    font->MeasureText(name.GetText(), name.GetLength(), INT32_MAX, width, height, 0.5f, 0.5f);
    float sx = 1.0f;
    float sy = 1.0f;
    menuquads::MenuUnitsToPixels(sx, sy);
    font->QueueTextShadowed(name.GetText(), name.GetLength(), (512.0f - width / 2.0f + slide) * sx, 368.0f * sy,
                            0.5f * sx, 0.5f * sy, tint, tint, false, 768.0f * sx, 768.0f * sy, 0.0f, 1.0f, 2.0f * sx,
                            2.0f * sy);
}

void CampaignMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    PagedSelectMenu::HandleCommand(command, pointer);
    if (command.code == MenuCommand::Frame)
    {
        const int32_t i = SelectedEntry();
        if (i >= 0)
        {
            DrawSelectedName(names[static_cast<uint32_t>(i)]);
        }
    }
}

void CampaignMenu::Choose(int32_t i)
{
    if (VSaveMgr* saves = VSaveMgr::GetInstance())
    {
        saves->Clear();
    }
    HolmakGame* game = frontend::Game();
    if (game != nullptr)
    {
        game->ResetRunState();
        game->SetDefaultCampaign(campaigns[static_cast<uint32_t>(i)].Name);
    }
    // A map chosen for another campaign does not carry over.
    frontend::ClearChosenMap();
    frontend::Open(new MapSelectMenu(campaigns[static_cast<uint32_t>(i)]));
}
