// The base game's names: render passes and groups, sound groups, the
// files it reads and writes, and the texts that name the game and engine.
#include "shell/VBaseGame.h"

#include "foundation/TempStringPool.h"

#include <cstdlib>

namespace
{
// Supplies the fixed names and texts by which the rest of the program finds passes, groups, files
// and version details. The hashed names are static locals, computed on the first call and returned
// unchanged afterwards. Most text getters return string literals, which stay valid for the whole
// run. The engine version is the exception to the fixed answers: GetEngineVersion reads it from
// mVersionStore, and GetEngineVersionText formats it.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

HashedString VBaseGame::GetPreHudTargetSetterName() const
{
    // The render target setter and the pass for the same stage differ only in their ending,
    // "_RT_Setter" against "_Pass". Keep the endings, or the two would hash to one identifier.
    static const HashedString id = Id("__VOST_PreHUD_RT_Setter");
    return id;
}

HashedString VBaseGame::GetDefaultPassName() const
{
    static const HashedString id = Id("__VOST_Default_Pass");
    return id;
}

HashedString VBaseGame::GetFinalTargetSetterName() const
{
    static const HashedString id = Id("__VOST_Final_RT_Setter");
    return id;
}

HashedString VBaseGame::GetPreHudPassName() const
{
    static const HashedString id = Id("__VOST_PreHUD_Pass");
    return id;
}

HashedString VBaseGame::GetHudPassName() const
{
    static const HashedString id = Id("__VOST_HUD_Pass");
    return id;
}

HashedString VBaseGame::GetMenuPassName() const
{
    static const HashedString id = Id("__VOST_Menu_Pass");
    return id;
}

HashedString VBaseGame::GetConsolePassName() const
{
    static const HashedString id = Id("__VOST_Console_Pass");
    return id;
}

HashedString VBaseGame::GetActualTargetSetterName() const
{
    static const HashedString id = Id("__VOST_Actual_RT_Setter");
    return id;
}

HashedString VBaseGame::GetFinalPassName() const
{
    static const HashedString id = Id("__VOST_Final_Pass");
    return id;
}

HashedString VBaseGame::GetDefaultGroupName() const
{
    // Groups reuse the stems of the passes with the ending "_Group", so a pass and a group of the
    // same stage keep separate identifiers.
    static const HashedString id = Id("__VOST_Default_Group");
    return id;
}

HashedString VBaseGame::GetDefaultBackdropGroupName() const
{
    static const HashedString id = Id("__VOST_Default_Backdrop_Group");
    return id;
}

HashedString VBaseGame::GetDefaultAlphaGroupName() const
{
    static const HashedString id = Id("__VOST_Default_Alpha_Group");
    return id;
}

HashedString VBaseGame::GetPreHudGroupName() const
{
    static const HashedString id = Id("__VOST_PreHUD_Group");
    return id;
}

HashedString VBaseGame::GetHudGroupName() const
{
    static const HashedString id = Id("__VOST_HUD_Group");
    return id;
}

HashedString VBaseGame::GetHudGlyphGroupName() const
{
    // "Glyph" in the middle sets this group apart from the plain HUD group; the menu and console
    // groups follow the same pattern.
    static const HashedString id = Id("__VOST_HUD_Glyph_Group");
    return id;
}

HashedString VBaseGame::GetMenuGroupName() const
{
    static const HashedString id = Id("__VOST_Menu_Group");
    return id;
}

HashedString VBaseGame::GetMenuGlyphGroupName() const
{
    static const HashedString id = Id("__VOST_Menu_Glyph_Group");
    return id;
}

HashedString VBaseGame::GetMenuBackdropGroupName() const
{
    static const HashedString id = Id("__VOST_Menu_Backdrop_Group");
    return id;
}

HashedString VBaseGame::GetMenuUnderlayGroupName() const
{
    static const HashedString id = Id("__VOST_Menu_Underlay_Group");
    return id;
}

HashedString VBaseGame::GetConsoleBackdropGroupName() const
{
    static const HashedString id = Id("__VOST_Console_Backdrop_Group");
    return id;
}

HashedString VBaseGame::GetConsoleGroupName() const
{
    static const HashedString id = Id("__VOST_Console_Group");
    return id;
}

HashedString VBaseGame::GetConsoleGlyphGroupName() const
{
    static const HashedString id = Id("__VOST_Console_Glyph_Group");
    return id;
}

HashedString VBaseGame::GetFinalGroupName() const
{
    static const HashedString id = Id("__VOST_Final_Group");
    return id;
}

HashedString VBaseGame::GetSfxGroupId() const
{
    // Sound groups carry "AudioGroup" in the name, which keeps them distinct from the render
    // groups.
    static const HashedString id = Id("__VOST_AudioGroup_SFX");
    return id;
}

HashedString VBaseGame::GetBgmGroupId() const
{
    static const HashedString id = Id("__VOST_AudioGroup_BGM");
    return id;
}

const char* VBaseGame::GetConfigFileName() const
{
    return "Config.ini";
}

const char* VBaseGame::GetConsoleMemoryFileName() const
{
    return "ConsoleMemory.txt";
}

const char* VBaseGame::GetControlBindingsFileName() const
{
    // A bare name without a folder: LoadControlBindings has GetConfigFilePath build the path.
    // After a rename, bindings saved under the old name would no longer be loaded.
    return "ControlBindings.bnd";
}

const char* VBaseGame::GetSplashFileName() const
{
    return "splash.bmp";
}

const char* VBaseGame::GetHeaderFileName() const
{
    return "header.bmp";
}

const char* VBaseGame::GetLanguageListFileName() const
{
    return "Language List.ini";
}

const char* VBaseGame::GetVersionFileName() const
{
    return "Version.ini";
}

const char* VBaseGame::GetWindowTitle() const
{
    return "VOST Base Game";
}

const char* VBaseGame::GetVersionText() const
{
    // A literal of its own, not derived from GetGameVersion, so changing one leaves the other as
    // it was.
    return "1.00.0000";
}

const char* VBaseGame::GetCompanyUrl() const
{
    // Written with its scheme, which IsWebAddress requires, so the text can be given to OpenUrl as
    // it stands.
    return "https://vostworks.example";
}

const char* VBaseGame::GetEngineName() const
{
    return "VOST Game Engine";
}

const char* VBaseGame::GetEngineVersionText() const
{
    // The last part is padded to at least four digits: version 37 gives "1.10.0037", and 12345
    // gives "1.10.12345" uncut. The result comes from FormatTemp and not from a literal, so do not
    // assume the pointer lasts as long as the others here.
    return FormatTemp("%d.%02d.%04d", 1, 10, GetEngineVersion());
}

int32_t VBaseGame::GetEngineVersion() const
{
    static const HashedString section = Id("Version");
    static const HashedString key = Id("EngineVersion");
    VString value;
    if (!mVersionStore.GetValue(section, key, value))
    {
        // No stored value reads as version 0, which the text getter shows as "1.10.0000".
        return 0;
    }
    // atoi stops at the first character that is not a digit, so "37b" gives 37, and text with no
    // leading number gives 0. Zero therefore does not tell a missing entry from an unreadable one.
    return std::atoi(value.GetText());
}

int32_t VBaseGame::GetGameVersion() const
{
    // The base game has no number of its own to report; unlike the engine's, this one is not
    // looked up.
    return 0;
}

const char* VBaseGame::GetCompanyLegalNotice() const
{
    return UseUtf8Text() ? "\xC2\xA9 Vost Works. All rights reserved."
                         : "\xA9 Vost Works. All rights reserved.";
}

const char* VBaseGame::GetCompanyCredit() const
{
    return "Made with the VOST engine by Vost Works";
}

const char* VBaseGame::GetCompanyWebAddress() const
{
    // Forwards, so the two addresses cannot drift apart.
    return GetCompanyUrl();
}

const char* VBaseGame::GetCompanySiteName() const
{
    // The bare host name is a separate literal and must be changed together with GetCompanyUrl.
    return "vostworks.example";
}
