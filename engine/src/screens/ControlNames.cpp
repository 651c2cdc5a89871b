// Names of groups, actions and bindings for the controls screens.
#include "screens/ControlNames.h"

#include "input/VDeviceTranslations.h"
#include "menus/VMenu.h"

namespace controlnames
{
// Finds the text shown for groups, actions and bindings through VMenu::GetString. The group id
// chooses the file: one of the five ids listed here means the engine's, any other the game's. An
// engine group left out of the list would therefore have its names looked up in "Controls".
// Bindings skip this choice and are first translated for the current device.
bool IsEngineGroup(HashedString group)
{
    static const HashedString engineGroups[] = {
        HashedString::FromText("General"), HashedString::FromText("Utility"), HashedString::FromText("Menus"),
        HashedString::FromText("VisOnly"), HashedString::FromText("GameTimeSubs")};
    for (HashedString id : engineGroups)
    {
        if (id == group)
        {
            return true;
        }
    }
    return false;
}

namespace
{
HashedString FileOf(HashedString group)
{
    static const HashedString engineFile = HashedString::FromText("EngineControls");
    static const HashedString gameFile = HashedString::FromText("Controls");
    return IsEngineGroup(group) ? engineFile : gameFile;
}
} // namespace

VString GroupName(HashedString group)
{
    return VMenu::GetString(FileOf(group), HashedString::None(), group);
}

VString ActionName(HashedString group, HashedString action)
{
    return VMenu::GetString(FileOf(group), group, action);
}

VString BindingName(const BindingDesc& desc)
{
    static const HashedString inputFile = HashedString::FromText("Input");
    const VDeviceTranslations* translations = VDeviceTranslations::GetExisting();
    // The leading :: picks the global type, which this function's own name would otherwise hide.
    // Without a translations object a null table is passed, and the look-up still goes on.
    const ::BindingName name =
        GetTranslatedBindingName(desc, translations != nullptr ? &translations->GetCurrent().pairs : nullptr);
    return VMenu::GetString(inputFile, name.section, name.key);
}
} // namespace controlnames
