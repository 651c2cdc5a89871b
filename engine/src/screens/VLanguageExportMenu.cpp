// The string-table export menu.
#include "screens/VLanguageExportMenu.h"

#include "foundation/VCoreApp.h"
#include "menus/MenuQuads.h"
#include "menus/VMenuCreators.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "menus/VMenuUnderlay.h"
#include "platform/Files.h"
#include "renderer/VFont.h"
#include "screens/ScreenSupport.h"
#include "screens/VNoticeMenu.h"
#include "screens/VVideoMenu.h"
#include "shell/VBaseGame.h"
#include "shell/VLocMgr.h"

namespace
{
// Builds a help page with two buttons and writes the string tables out on request. The constructor
// adds the buttons in the order of these values, which HandleCommand compares with the selection,
// and prepares the help text that is then drawn on Frame commands. Export runs the dump, prints
// its lines to the console, keeps the counts and opens a notice, whose callback closes this menu
// once the notice itself is gone.
enum Element : int32_t
{
    kExport = 0,
    kBack = 1,
};

VString ExportText(const char* key)
{
    return screens::MenuText("LanguageMenu", key);
}
} // namespace

VLanguageExportMenu::VLanguageExportMenu()
{
    VMenuElement* exportButton = screens::NewButton(320.0f, 640.0f, ExportText("Export"));
    exportButton->id = HashedString::FromText("Export");
    AddElement(exportButton);
    VMenuElement* back = screens::NewButton(704.0f, 640.0f, ExportText("Back"));
    back->id = HashedString::FromText("Back");
    AddElement(back);
    VMenuUnderlay* panel = AddUnderlay(80.0f, 64.0f);
    panel->width = 1024.0f;
    panel->height = 768.0f;
    panel->anchorX = 512.0f;
    panel->anchorY = 384.0f;
    panel->anchorMode = 0;
    panel->Layout();

    const VCoreApp* app = VCoreApp::GetInstance();
    const VString title(app != nullptr ? app->GetGameFolderName() : "");
    // Put together once here, because the Frame command draws it again and again.
    helpText = ExportText("ExportHelp").Replace(VString("%s"), title).UnescapeNewlines();
}

VLanguageExportMenu::~VLanguageExportMenu() = default;

void VLanguageExportMenu::Export()
{
    VLocMgr* loc = VLocMgr::GetInstance();
    VLocMgr::DumpResult result;
    if (loc != nullptr)
    {
        result = loc->DumpStringTable();
    }
    VBaseGame* game = VBaseGame::GetInstance();
    if (game != nullptr)
    {
        for (const VString& line : result.lines)
        {
            game->PrintToConsole(line.GetText());
        }
    }
    // Kept before the notice is made, so the counts are right even if no notice can be created.
    lastWritten = result.written;
    lastFailed = result.failed;
    // An export that wrote nothing, or not everything, is no success.
    const bool complete = result.failed == 0 && result.written > 0;
    const VString shown(platform::MapPath(result.folder.GetText()).c_str());
    auto* notice = dynamic_cast<VNoticeMenu*>(VMenuCreators::Create(EngineMenu::Notice));
    if (notice == nullptr)
    {
        return;
    }
    // The path goes in after the newlines are unescaped; otherwise a folder beginning with n after
    // a backslash would be read as a line break.
    notice->SetPrompt(
        ExportText(complete ? "Exported" : "ExportFailed").UnescapeNewlines().Replace(VString("%s"), shown));
    // The notice skips its callback when the user data is null, so a pointer is needed here for
    // this menu to close as well.
    notice->userData = this;
    notice->onClose = &CloseTopMenu;
    screens::OpenScreen(notice);
}

void VLanguageExportMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    if (command.code == MenuCommand::Accept)
    {
        if (selected == kBack)
        {
            CloseTopMenu(nullptr);
        }
        else if (selected == kExport)
        {
            Export();
        }
    }
    else if (command.code == MenuCommand::Frame)
    {
        VFont* font = GetFont();
        if (font == nullptr || helpText.GetLength() == 0)
        {
            return;
        }
        // Both start as one menu unit and come back as pixels per unit, so the sizes below can be
        // given in menu units: at 1.25 the margin of 64 becomes 80 pixels.
        float sx = 1.0f;
        float sy = 1.0f;
        menuquads::MenuUnitsToPixels(sx, sy);
        const float scale = TextScale(0.5f);
        font->QueueTextShadowed(helpText.GetText(), helpText.GetLength(), 64.0f * sx, 64.0f * sy, scale * sx,
                                scale * sy, 0xFFFFFFFFu, 0xFFFFFFFFu, false, 896.0f * sx, 2000.0f * sy, 0.0f, 1.0f,
                                1.0f * sx, 1.0f * sy);
    }
}
