// The engine's input groups and actions, their default bindings and the load
// of the player's bindings file over them.
#include "shell/VBaseGame.h"

#include "foundation/EZNode.h"
#include "foundation/VLog.h"
#include "input/BindingDesc.h"
#include "input/VDeviceTranslations.h"
#include "input/VInputActionMgr.h"
#include "shell/VLocMgr.h"
#include "shell/VLocStringRef.h"

#include <cstring>

using namespace DefaultBinding;

namespace
{
// Sets up input in three stages that build on each other: CreateControls adds the groups and
// actions, SetUpDefaultControlBindings attaches inputs to them, and LoadControlBindings loads the
// player's file over the result. All three work on the VInputActionMgr singleton and leave the
// controls alone when it is absent. Groups and actions are found by hashed name, so a name spelled
// differently in the two tables would not refer to the same action. GetBindingText later turns an
// action's current binding into display text and keeps it in the caller's reference.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

void StepLog(const char* text)
{
    // The check comes first, so nothing is passed to the log while logging is off.
    if (VLog::ShouldLog())
    {
        VLog::Log(text);
    }
}

struct ActionRow
{
    const char* name;
    bool hidden;
};

// The field order must match both the braces in CreateControls and the arguments of AddGroup. Four
// bools stand side by side, so a swapped pair would still compile. For example, "Utility" with
// false, true, true, false is not blockable, but rebindable and per frame, and not hidden.
struct GroupRow
{
    const char* name;
    bool blockable;
    bool rebindable;
    bool perFrame;
    bool hidden;
    // An initializer_list does not own its elements. This works because the table is static, which
    // keeps the lists' backing arrays alive as long as the rows; a row copied out of a temporary
    // would dangle.
    std::initializer_list<ActionRow> actions;
};

// One default binding: kind 1 button (input, index), kind 2 axis (input, sign).
struct BindRow
{
    const char* group;
    const char* action;
    std::initializer_list<BindingDesc> bindings;
};

} // namespace

void VBaseGame::CreateControls()
{
    StepLog("VBaseGame::CreateControls");
    // An action is identified by group and name together: "Accept", "Cancel" and "Click" stand in
    // both "Menus" and "GameTimeSubs" as separate actions.
    static const GroupRow groups[] = {
        {"General", true, false, true, false, {{"Pause", false}}},
        {"Utility", false, true, true, false, {{"OpenConsole", false}, {"DeviceRecognition", true}}},
        {"Menus",
         false,
         false,
         true,
         false,
         {{"NavUp", false},
          {"NavDown", false},
          {"NavLeft", false},
          {"NavRight", false},
          {"NavNext", false},
          {"Accept", false},
          {"Cancel", false},
          {"Click", false},
          {"PrevTab", false},
          {"NextTab", false},
          {"PageUp", false},
          {"PageDown", false}}},
        {"VisOnly", false, false, true, true, {{"PressStart", true}}},
        {"GameTimeSubs", false, false, false, true, {{"Accept", true}, {"Cancel", true}, {"Click", true}}},
    };
    VInputActionMgr* mgr = VInputActionMgr::GetInstance();
    if (mgr == nullptr)
    {
        return;
    }
    for (const GroupRow& g : groups)
    {
        // The group goes in before its actions, because AddAction refers to it by the same hashed
        // name.
        mgr->AddGroup(Id(g.name), g.blockable, g.rebindable, g.perFrame, g.hidden);
        for (const ActionRow& a : g.actions)
        {
            mgr->AddAction(Id(g.name), Id(a.name), a.hidden);
        }
    }
}

void VBaseGame::SetUpDefaultControlBindings()
{
    StepLog("VBaseGame::SetUpDefaultControlBindings");
    using A = int32_t;
    // Device recognition sees any motion, so the device mode follows the
    // stick or mouse the player touches.
    static const A recognitionAxes[] = {AxisInput::MouseX, AxisInput::MouseY, AxisInput::XboxLSX,
                                        AxisInput::XboxLSY, AxisInput::XboxRSX, AxisInput::XboxRSY,
                                        4, 5, 11, 12, 18, 19, 7, 8, 14, 15, 21, 22,
                                        AxisInput::JoyPOVHatX, AxisInput::JoyPOVHatY};
    // One input may serve several groups. Key(1) is both "Pause" and the menus' "Cancel", and
    // UpdateHotKeys keeps them apart by handling either the pause key or the menu input in one
    // call. Opposite directions share an axis with opposite signs: "NavUp" takes Minus and
    // "NavDown" Plus of XboxLSY.
    static const BindRow rows[] = {
        {"General", "Pause", {Key(1), Pad(16), Joy(9)}},
        {"Utility", "OpenConsole", {Key(41), Key(148)}},
        {"Menus", "NavUp", {Key(17), Key(200), Key(72), Pad(1), Minus(AxisInput::XboxLSY), Minus(AxisInput::JoyPOVHatY), Minus(5)}},
        {"Menus", "NavDown", {Key(31), Key(208), Key(80), Pad(2), Plus(AxisInput::XboxLSY), Plus(AxisInput::JoyPOVHatY), Plus(5)}},
        {"Menus", "NavLeft", {Key(30), Key(203), Key(75), Pad(4), Minus(AxisInput::XboxLSX), Minus(AxisInput::JoyPOVHatX), Minus(4)}},
        {"Menus", "NavRight", {Key(32), Key(205), Key(77), Pad(8), Plus(AxisInput::XboxLSX), Plus(AxisInput::JoyPOVHatX), Plus(4)}},
        {"Menus", "NavNext", {Key(15)}},
        {"Menus", "Accept", {Key(28), Key(156), Pad(4096), Pad(16), Joy(1), Joy(9)}},
        {"Menus", "PrevTab", {Key(16), Pad(256), Joy(4)}},
        {"Menus", "NextTab", {Key(18), Pad(512), Joy(5)}},
        {"Menus", "PageUp", {Key(201), Plus(AxisInput::XboxLT), Joy(6)}},
        {"Menus", "PageDown", {Key(209), Plus(AxisInput::XboxRT), Joy(7)}},
        {"VisOnly", "PressStart", {Key(28), Pad(4096), Joy(1)}},
        {"Menus", "Cancel", {Key(1), Pad(8192), Joy(2)}},
        {"Menus", "Click", {Mouse(0), Mouse(1), Mouse(2)}},
        {"GameTimeSubs", "Accept", {Key(28), Key(156), Pad(4096), Pad(16), Joy(1), Joy(9)}},
        {"GameTimeSubs", "Cancel", {Key(1), Pad(8192), Joy(2)}},
        {"GameTimeSubs", "Click", {Mouse(0), Mouse(1), Mouse(2)}},
    };
    VInputActionMgr* mgr = VInputActionMgr::GetInstance();
    if (mgr == nullptr)
    {
        return;
    }
    const HashedString utility = Id("Utility");
    const HashedString recognition = Id("DeviceRecognition");
    for (A axis : recognitionAxes)
    {
        // Each axis is bound in both directions, since a binding covers one sign only: the 20 axes
        // give 40 bindings.
        mgr->BindInput(utility, recognition, Plus(axis));
        mgr->BindInput(utility, recognition, Minus(axis));
    }
    for (const BindRow& row : rows)
    {
        for (const BindingDesc& d : row.bindings)
        {
            // Bindings add up: "Pause" gets three calls, one each for its key, pad and joystick
            // button.
            mgr->BindInput(Id(row.group), Id(row.action), d);
        }
    }
}

void VBaseGame::LoadControlBindings()
{
    StepLog("VBaseGame::LoadControlBindings");
    EZNode document;
    EZNode::LoadFile("DeviceTranslations_VOST.vdd", document);
    if (VDeviceTranslations* translations = VDeviceTranslations::GetInstance())
    {
        translations->Load(document);
    }
    VString path;
    VInputActionMgr* mgr = VInputActionMgr::GetInstance();
    // If no path can be built for the file, the bindings made so far stay as they are.
    if (mgr != nullptr && GetConfigFilePath(GetControlBindingsFileName(), path))
    {
        mgr->LoadBindings(path.GetText());
    }
}

// Returns the text for the action's current binding and sets changed when it had to be rebuilt.
// The descriptor last shown is stored as bytes in ref.bindingCache, so an unchanged binding costs
// a comparison instead of a lookup in the string table.
VString VBaseGame::GetBindingText(VLocStringRef& ref, bool& changed)
{
    // The cache is copied with memcpy in both directions, so its size must follow any change to
    // BindingDesc.
    static_assert(sizeof(BindingDesc) == VLocStringRef::kBindingCacheSize);
    static const HashedString inputTable = Id("Input");
    changed = false;
    const VInputActionMgr* mgr = VInputActionMgr::GetInstance();
    if (mgr == nullptr)
    {
        // Without a manager the last text stands and changed remains false.
        return ref.text;
    }
    const BindingDesc shown = mgr->GetBindingDescriptor(ref.actionSet, ref.action);
    BindingDesc cached;
    // Copying the bytes into a real object avoids reading the raw buffer through a cast pointer,
    // which could break alignment and aliasing rules.
    std::memcpy(&cached, ref.bindingCache, sizeof(cached));
    // A cache with no kind, input or index counts as never filled, so the first call does not take
    // ref.text for a finished result.
    const bool cacheEmpty = cached.kind == BindingDesc::kNone && cached.input == 0 && cached.index == 0;
    if (!cacheEmpty && !BindingDesc::Differs(shown, cached))
    {
        return ref.text;
    }
    std::memcpy(ref.bindingCache, &shown, sizeof(shown));
    changed = true;
    bool image = false;
    const BindingName name = mgr->GetActionGlyphName(ref.actionSet, ref.action, image);
    const VLocMgr* loc = VLocMgr::GetInstance();
    // The glyph name gives a section and key in the "Input" table; without a localisation manager
    // the text is empty.
    VString text = loc != nullptr ? loc->GetString(inputTable, name.section, name.key) : VString();
    if (image)
    {
        text = text.ExpandImageTokens();
    }
    else if (ref.bracketed)
    {
        // Brackets go round plain names only, so "Enter" becomes "[Enter]", while an image is left
        // bare.
        text = VString("[") + text + VString("]");
    }
    // Stored after expansion and bracketing, so the early return above hands back finished text.
    ref.text = text;
    return text;
}
