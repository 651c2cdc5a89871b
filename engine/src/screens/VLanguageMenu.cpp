// The language menu.
#include "screens/VLanguageMenu.h"

#include "foundation/VArray.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "menus/VMenuUnderlay.h"
#include "screens/ScreenSupport.h"
#include "screens/VLanguageExportMenu.h"
#include "shell/VBaseGame.h"
#include "shell/VGlobalList.h"
#include "shell/VLocMgr.h"

#include <initializer_list>

namespace
{
// Lists the languages as buttons, previews the one under the cursor and switches the game to the
// one accepted. The constructor fills languageById, which ties a button's id to its folder name;
// UpdatePreview and Choose both look the selected id up there. Frame commands drive the preview,
// and Accept leads to Choose, which applies the language before it closes the menus. ApplyLanguage
// is static and uses no menu state, so it also works without this menu.
constexpr float kTextFactor = 0.65f;

// The prefix keeps folder names apart from the other ids here: a language folder called Help
// becomes LANG_Help and cannot be taken for the Help button.
HashedString LanguageId(const VString& name)
{
    return HashedString::FromText((VString("LANG_") + name).GetText());
}

// Whether the manager would load this name as it is.
bool IsUsableLanguage(const VLocMgr& loc, const VString& name)
{
    // The empty name stands for the default language and passes without a look at the list.
    return name.GetLength() == 0 || loc.IsLanguageListed(name) || VLocMgr::IsPlainFolderName(name);
}

// The language's own texts of the requested Startup keys.
VArray<VString> StartupTexts(const VString& language, std::initializer_list<const char*> keys)
{
    VArray<VString> out;
    VLocMgr* loc = VLocMgr::GetInstance();
    // Without a manager the result is empty, so callers test the count before they read the first
    // text.
    if (loc == nullptr)
    {
        return out;
    }
    VArray<VLocMgr::Request> requests;
    for (const char* key : keys)
    {
        VLocMgr::Request request;
        request.file = HashedString::FromText("Startup");
        request.section = HashedString::None();
        request.key = HashedString::FromText(key);
        requests.Add(request);
    }
    loc->GetStringsInLanguage(out, language, requests);
    return out;
}
} // namespace

VLanguageMenu::VLanguageMenu()
{
    VArray<VString> names;
    const VLocMgr* loc = VLocMgr::GetInstance();
    if (loc != nullptr)
    {
        loc->GetLanguageList(names);
    }
    VArray<VString> offered;
    for (const VString& name : names)
    {
        // An empty name is skipped because the English row below already stands for the default.
        // The manager can be dereferenced here, since names stays empty without one.
        if (name.GetLength() > 0 && IsUsableLanguage(*loc, name))
        {
            offered.Add(name);
        }
    }
    const float count = static_cast<float>(offered.count);
    // Centres the column on 384. With three languages the first row is at 384 - 8 * 36.4 / 2 - 64
    // = 174.4 and Back ends up at 593.6, equally far below the middle. The 5 and the 64 match the
    // steps added to y further down, so change them together.
    float y = 384.0f - (count + 5.0f) * kRowStep / 2.0f - 64.0f;

    VArray<VMenuElement*> buttons;
    VMenuElement* english = screens::NewButton(512.0f, y, VString("English"), kTextFactor);
    english->id = LanguageId(VString("English"));
    // English maps to the empty name, which selects the default tables instead of a folder.
    languageById.Set(english->id, VString());
    AddElement(english);
    buttons.Add(english);
    y += kRowStep;
    for (const VString& name : offered)
    {
        // Shows the language's name for itself, or the folder name when that text is missing or
        // empty.
        const VArray<VString> texts = StartupTexts(name, {"Autoglottonym"});
        VMenuElement* button =
            screens::NewButton(512.0f, y, texts.count > 0 && texts[0].GetLength() > 0 ? texts[0] : name, kTextFactor);
        button->id = LanguageId(name);
        languageById.Set(button->id, name);
        AddElement(button);
        buttons.Add(button);
        y += kRowStep;
    }
    y += kRowStep + 64.0f;
    splashLabel = new VMenuLabel();
    splashLabel->anchorX = 512.0f;
    splashLabel->anchorY = y;
    splashLabel->font = GetFont();
    splashLabel->scale = TextScale(kTextFactor);
    splashLabel->SetText(VString());
    AddElement(splashLabel);
    y += 64.0f + kRowStep + kRowStep;
    VMenuElement* help = screens::NewButton(512.0f, y, screens::MenuText("LanguageMenu", "Help"), kTextFactor);
    help->id = HashedString::FromText("Help");
    AddElement(help);
    y += kRowStep;
    VMenuElement* back = screens::NewButton(512.0f, y, screens::MenuText("LanguageMenu", "Back"), kTextFactor);
    back->id = HashedString::FromText("Back");
    AddElement(back);

    BuildUnderlay(buttons, 60.0f, 48.0f);
    VArray<VMenuElement*> splash;
    splash.Add(splashLabel);
    splashUnderlay = BuildUnderlay(splash, 60.0f, 48.0f);
    if (splashUnderlay != nullptr)
    {
        splashUnderlay->width = 960.0f;
        splashUnderlay->Layout();
    }
    VArray<VMenuElement*> tail;
    tail.Add(back);
    tail.Add(help);
    BuildUnderlay(tail, 60.0f, 48.0f);

    selected = 0;
    NotifySelected();
    // No element has this index, so the first Frame command fills the preview even though row 0 is
    // already selected.
    lastSelected = kNoPreview;
}

VLanguageMenu::~VLanguageMenu()
{
    languageById.Clear();
}

// A name that is not usable leaves the setting, the tables and the texts as they were. The order
// matters: listeners are told last, when the new tables are in place for them to read.
void VLanguageMenu::ApplyLanguage(const VString& language)
{
    VLocMgr* loc = VLocMgr::GetInstance();
    if (loc == nullptr || !IsUsableLanguage(*loc, language))
    {
        return;
    }
    if (VConfigVarMgr* vars = VConfigVarMgr::GetInstance())
    {
        VConfigVar* var = vars->GetVar(HashedString::None(), HashedString::FromText("Language"));
        if (var != nullptr && var->type == VConfigVarType::String)
        {
            var->SetString(HashedString::FromText(language.GetText()));
        }
    }
    loc->SetLocalizedPath(language, false);
    loc->SetXOut(false);
    if (VGlobalList* list = VGlobalList::GetInstance())
    {
        list->NotifyAll();
    }
}

// Takes the id of the accepted button. The language is applied first, so a title menu created
// afterwards is built with the new texts.
void VLanguageMenu::Choose(HashedString id)
{
    if (const auto* found = languageById.Find(id))
    {
        ApplyLanguage(found->value);
    }
    VMenuMgr* menus = VMenuMgr::GetExisting();
    if (menus == nullptr)
    {
        return;
    }
    // Asked before CloseAll, because the answer depends on the menus that are open. The code after
    // the closing works with local values and does not touch this menu's members.
    const bool title = menus->AnyMenuForcesEffects();
    menus->CloseAll(1);
    VBaseGame* game = VBaseGame::GetInstance();
    if (title && game != nullptr && screens::OpenScreen(game->CreateTitleMenu()))
    {
        menus->SkipPendingTransitions();
    }
}

void VLanguageMenu::UpdatePreview()
{
    // Called on Frame commands, so it stops here until the cursor moves; the lookup in another
    // language then runs once per move.
    if (selected == lastSelected)
    {
        return;
    }
    lastSelected = selected;
    VString language;
    if (const VMenuElement* current = GetSelected())
    {
        if (const auto* found = languageById.Find(current->GetId()))
        {
            language = found->value;
        }
    }
    VString preview;
    // English, Help and Back have no preview: they leave the name empty, or it names English
    // itself.
    if (language.GetLength() > 0 && !language.EqualsNoCase("English"))
    {
        const VArray<VString> texts = StartupTexts(language, {"SplashText"});
        if (texts.count > 0)
        {
            preview = texts[0].UnescapeNewlines();
        }
    }
    splashLabel->SetText(preview);
    // Hides the panel along with the text, so no empty box is left behind.
    if (splashUnderlay != nullptr)
    {
        splashUnderlay->SetQuadVisible(preview.GetLength() > 0);
    }
}

void VLanguageMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    switch (command.code)
    {
    case MenuCommand::Accept:
    {
        const VMenuElement* current = GetSelected();
        const HashedString id = current != nullptr ? current->GetId() : HashedString::None();
        if (id == HashedString::FromText("Back"))
        {
            if (VMenuMgr* menus = VMenuMgr::GetExisting())
            {
                menus->CloseMenu();
            }
        }
        else if (id == HashedString::FromText("Help"))
        {
            screens::OpenScreen(new VLanguageExportMenu());
        }
        else
        {
            // Whatever is neither Back nor Help is treated as a language row.
            Choose(id);
        }
        break;
    }
    // When a menu on top has gone, the cursor returns to the first row. Resetting lastSelected
    // makes the next Frame command redo the preview even if the cursor was there before.
    case MenuCommand::Uncovered:
        lastSelected = kNoPreview;
        selected = 0;
        NotifySelected();
        break;
    case MenuCommand::Frame:
        UpdatePreview();
        break;
    default:
        break;
    }
}
