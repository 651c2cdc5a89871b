// The game's input groups and default bindings.
#include "game/application/HolmakGame.h"

#include "foundation/EZNode.h"
#include "foundation/VStreamMgr.h"
#include "input/BindingDesc.h"
#include "input/VInputActionMgr.h"
#include "shell/VLocMgr.h"

#include <string>

#include <initializer_list>

using namespace DefaultBinding;

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}


// The lists only refer to arrays that the compiler makes for the braces in the call. They last
// until the BindGroup call is over, so a row must not be stored for later use.
struct DefaultRow
{
    const char* action;
    std::initializer_list<BindingDesc> keys;
    std::initializer_list<BindingDesc> pad;
    std::initializer_list<BindingDesc> joystick;
};

// Joystick axis numbers, used beside the hat in the rows below: Minus for left and up, Plus for
// right and down.
constexpr int32_t kJoyX = 4;
constexpr int32_t kJoyY = 5;

// The keyboard, pad and joystick defaults of one group, bound in three passes
// (all keys first): where two actions share an input the later one keeps it.
void BindGroup(VInputActionMgr& mgr, const char* group, std::initializer_list<DefaultRow> rows)
{
    const HashedString g = Id(group);
    for (const DefaultRow& row : rows)
    {
        for (const BindingDesc& d : row.keys)
        {
            mgr.BindInput(g, Id(row.action), d);
        }
    }
    for (const DefaultRow& row : rows)
    {
        for (const BindingDesc& d : row.pad)
        {
            mgr.BindInput(g, Id(row.action), d);
        }
    }
    for (const DefaultRow& row : rows)
    {
        for (const BindingDesc& d : row.joystick)
        {
            mgr.BindInput(g, Id(row.action), d);
        }
    }
}
} // namespace

// Creates the groups and their actions; the inputs are attached in SetUpDefaultControlBindings.
// The two methods are tied together only by the spelling of the names, so an action renamed here
// must be renamed there too, and the compiler will not notice a difference.
void HolmakGame::CreateControls()
{
    VInputActionMgr* mgr = VInputActionMgr::GetInstance();
    if (mgr != nullptr)
    {
        const HashedString gameplay = Id("Gameplay");
        const HashedString overworld = Id("Overworld");
        // The group is added before its actions, which refer to it by the same id.
        mgr->AddGroup(gameplay, true, true, false, false);
        for (const char* action :
             {"MoveLeft", "MoveRight", "Enter", "JumpDown", "CrouchOnly", "Jump", "Interact", "AltWeapon", "Bomb", "Status"})
        {
            mgr->AddAction(gameplay, Id(action), false);
        }
        mgr->AddGroup(overworld, true, true, false, true);
        for (const char* action : {"MoveWest", "MoveEast", "MoveNorth", "MoveSouth"})
        {
            mgr->AddAction(overworld, Id(action), false);
        }
        // Quick save and load are bound to F5 and F8 and polled each fixed
        // step: without their group the keys would do nothing.
        const HashedString util = Id("GameUtil");
        mgr->AddGroup(util, true, true, false, false);
        mgr->AddAction(util, Id("QuickSave"), false);
        mgr->AddAction(util, Id("QuickLoad"), false);
        // Jump and Enter may share an input: binding one leaves it on the other.
        VArray<HashedString> combo;
        combo.Add(Id("Jump"));
        combo.Add(Id("Enter"));
        // Tests for any combo at all, not for this one, so calling the method again adds no second
        // copy. The axis below is guarded in the same way.
        if (mgr->GetComboCount() == 0)
        {
            mgr->AddCombo(gameplay, combo);
        }
        if (mgr->GetAxisCount() == 0)
        {
            // The stick is made from the four overworld actions, given as north, south, east,
            // west. The result is tested because the call may give no axis.
            if (VInputAxis* stick =
                    mgr->AddAxis(overworld, Id("MoveNorth"), Id("MoveSouth"), Id("MoveEast"), Id("MoveWest")))
            {
                stick->curveExponent = 1.0f;
                stick->initialCap = 1.0f;
                stick->rampThreshold = 1.0f;
                stick->rampDelay = 0.0f;
                stick->rampRate = 1.0f;
            }
        }
    }
    // The base class comes last here, unlike in the other methods of this class that extend it in
    // these lines. The game's own groups exist by the time it runs, and it runs even without an
    // input manager.
    VBaseGame::CreateControls();
}

void HolmakGame::SetUpDefaultControlBindings()
{
    VBaseGame::SetUpDefaultControlBindings();
    VInputActionMgr* mgr = VInputActionMgr::GetInstance();
    if (mgr == nullptr)
    {
        return;
    }
    using namespace AxisInput;
    // Row order matters where an input appears twice. Key 46 stands under CrouchOnly and again
    // under AltWeapon; the later row keeps it, which leaves CrouchOnly with key 29 on the
    // keyboard. Moving the AltWeapon row above CrouchOnly would turn that round.
    BindGroup(*mgr, "Gameplay",
              {
                  {"MoveLeft", {Key(203), Key(75), Key(30)}, {Minus(XboxLSX), Pad(4)}, {Minus(JoyPOVHatX), Minus(kJoyX)}},
                  {"MoveRight", {Key(205), Key(77), Key(32)}, {Plus(XboxLSX), Pad(8)}, {Plus(JoyPOVHatX), Plus(kJoyX)}},
                  {"JumpDown", {Key(208), Key(80), Key(31)}, {Plus(XboxLSY), Pad(2)}, {Plus(JoyPOVHatY), Plus(kJoyY)}},
                  {"CrouchOnly", {Key(46), Key(29)}, {Plus(XboxLT), Plus(XboxRT)}, {Joy(6), Joy(7)}},
                  {"Jump", {Key(45), Key(44), Key(57)}, {Pad(4096)}, {Joy(1)}},
                  {"Interact", {Key(18)}, {Pad(16384)}, {Joy(0)}},
                  {"Enter", {Key(200), Key(72), Key(17)}, {Minus(XboxLSY), Pad(1)}, {Minus(JoyPOVHatY), Minus(kJoyY)}},
                  {"Status", {Key(15)}, {Pad(32)}, {Joy(8)}},
                  {"Bomb", {Key(16)}, {Pad(8192)}, {Joy(2)}},
                  {"AltWeapon", {Key(46)}, {Pad(32768)}, {Joy(3)}},
              });
    // The same inputs as the gameplay movement, bound in a group of their own. Key 200, for
    // example, is Enter in Gameplay and MoveNorth here, so a change to the movement keys usually
    // has to be made in both lists.
    BindGroup(*mgr, "Overworld",
              {
                  {"MoveWest", {Key(203), Key(75), Key(30)}, {Minus(XboxLSX), Pad(4)}, {Minus(JoyPOVHatX), Minus(kJoyX)}},
                  {"MoveEast", {Key(205), Key(77), Key(32)}, {Plus(XboxLSX), Pad(8)}, {Plus(JoyPOVHatX), Plus(kJoyX)}},
                  {"MoveSouth", {Key(208), Key(80), Key(31)}, {Plus(XboxLSY), Pad(2)}, {Plus(JoyPOVHatY), Plus(kJoyY)}},
                  {"MoveNorth", {Key(200), Key(72), Key(17)}, {Minus(XboxLSY), Pad(1)}, {Minus(JoyPOVHatY), Minus(kJoyY)}},
              });
    // The pad and joystick lists are empty, so saving and loading have only keyboard defaults.
    BindGroup(*mgr, "GameUtil", {{"QuickSave", {Key(63)}, {}, {}}, {"QuickLoad", {Key(66)}, {}, {}}});
}

// Derives the name of a string table from a document: an ID of "Abc" gives "Abc_Strings.txt". The
// result is empty when the document has no usable ID, and the caller takes that as nothing to
// load.
VString HolmakGame::CampaignStringTableOf(const EZNode& document)
{
    static const HashedString idKey = Id("ID");
    VString id;
    for (const char* kind : {"Campaign", "Kernel"})
    {
        const EZNode& node = document.FindChild(0, Id(kind));
        // Campaign is tried before Kernel and the first ID with text wins. A Campaign node whose
        // ID is missing or empty does not end the search.
        if (!node.IsNull() && node.HasValue(idKey) && !node.GetValue(idKey).IsEmpty())
        {
            id = node.GetValue(idKey);
            break;
        }
    }
    if (id.IsEmpty())
    {
        return VString();
    }
    const std::string name = std::string(id.GetText(), id.GetLength()) + "_Strings.txt";
    return VString::FromOutside(name.data(), name.size());
}

// Loads the base class's tables, then the game's fixed ones, then one for each campaign document
// that can be read and has an ID. Without a stream manager the fixed tables are still added.
void HolmakGame::AddLocStringFiles()
{
    VBaseGame::AddLocStringFiles();
    VLocMgr* loc = VLocMgr::GetInstance();
    if (loc == nullptr)
    {
        return;
    }
    for (const char* file : {"Controls.txt", "HolmakMenus.txt", "HolmakGame.txt", "Vendors.txt"})
    {
        loc->AddFile(VString(file));
    }
    VStreamMgr* streams = VStreamMgr::GetInstance();
    if (streams == nullptr)
    {
        return;
    }
    VArray<VString> documents;
    // Each matching document is loaded just to read its ID, so the time this takes grows with the
    // number of documents.
    streams->EnumerateFiles("*.hdd", documents);
    for (const VString& path : documents)
    {
        EZNode document;
        // A document that cannot be read gives no table.
        if (!EZNode::LoadFile(path.GetText(), document))
        {
            continue;
        }
        const VString table = CampaignStringTableOf(document);
        if (!table.IsEmpty())
        {
            loc->AddFile(table);
        }
    }
}
