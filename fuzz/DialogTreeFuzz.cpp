// Fuzz target: a dialog provider's definition (XML text, or a ".vdd"
// document), loaded and talked through: every page advanced with each
// option in turn, cancels, typing and the close, with the engine's script
// words (so actions may start dialogs, change datums and defer commands),
// laid out in the panes of a dialog backdrop with a small font, so the
// page texts are measured, wrapped and paged as the player would see them.
#include "behaviours/DialogRegistration.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogProviderComponent.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/ExpressionLexer.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptCommands.h"
#include "entities/ScriptConditions.h"
#include "entities/VDataComponent.h"
#include "entities/VDialogBackdrop.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/VCoreApp.h"
#include "foundation/XmlNode.h"
#include "renderer/GlyphFile.h"
#include "renderer/VFont.h"
#include "shell/VBaseGame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Printable ASCII, 5 wide with one pixel after, on an 8-pixel line.
std::vector<uint8_t> SmallFont()
{
    std::vector<uint8_t> out = {'f', 'o', 'n', 't', 1, 0, 0, 0};
    // Appends the low byte first: 95 becomes 95, 0, 0, 0.
    const auto put32 = [&out](uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
        {
            out.push_back(static_cast<uint8_t>(v >> (8 * k)));
        }
    };
    // Must equal the number of records the loop below writes: codes 32 to 126 make 95.
    put32(95);
    put32(8);
    // The 8 just written takes the first 4 bytes of the metrics block, and zeros fill the rest of
    // it.
    out.resize(out.size() + kGlyphMetricsBytes - 4, 0);
    for (uint32_t code = 32; code < 127; ++code)
    {
        out.push_back(static_cast<uint8_t>(code));
        out.push_back(0);
        put32(5);
        for (int k = 0; k < 4; ++k)
        {
            put32(0);
        }
        put32(0);
        put32(1);
    }
    return out;
}

// Supplies the dialog font from a plain pointer that the target sets for each input. The target's
// unique_ptr owns the font, not this class.
class FuzzGame : public VBaseGame
{
public:
    VFont* GetDialogFont() const override { return font; }
    VFont* font = nullptr;
};

void SetUpOnce()
{
    // The handler lists outlive a single input, so the registrations are made on the first call
    // only.
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    ExpressionLexer::InitOperatorTable();
    ObjectFactoryList::Register(&CreateObjectByTypeId);
    ComponentFactoryList::Register(&AddComponentByName);
    CommandHandlerList::Register(&DispatchEngineCommand);
    ConditionHandlerList::Register(&DispatchEngineCondition);
    RegisterDialogComponents();
}

// Picks the format by the first byte: '<' means XML, of which only the first top-level element is
// used, and anything else goes to the document reader. XML that yields no element gives an empty
// node.
EZNode ReadDefinition(const uint8_t* data, size_t size)
{
    EZNode node;
    if (size > 0 && data[0] == '<')
    {
        VArray<XmlNode*> list;
        XmlNode::ParseText(list, reinterpret_cast<const char*>(data), static_cast<int32_t>(size), nullptr);
        EZNode root;
        EZNode::FromXml(root, list);
        XmlNode::DestroyList(list);
        if (root.GetChildCount() > 0)
        {
            node = root.GetChild(0);
        }
        return node;
    }
    // The result is ignored on purpose of coverage: after a failed read, the node is still
    // returned and loaded as it stands.
    EZNode::ReadDocument(data, size, node);
    return node;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    SetUpOnce();
    const EZNode definition = ReadDefinition(data, size);
    auto* game = new FuzzGame();
    VCoreApp::SetStored(game);
    auto font = std::make_unique<VFont>();
    const std::vector<uint8_t> fontFile = SmallFont();
    std::string error;
    font->LoadFromBytes(fontFile.data(), fontFile.size(), error);
    game->font = font.get();
    auto backdrop = std::make_unique<VDialogBackdrop>();
    backdrop->SetupPanes(HashedString::FromText("HUD Backdrop Group"));
    game->GetNamedObjects().Set(HashedString::FromText(VDialogBackdrop::kEntityName), backdrop.get());
    {
        // The inner block ends the entities' lives before the backdrop, the font and the game they
        // work with are released.
        auto npc = std::make_unique<VEntity>();
        auto hero = std::make_unique<VEntity>();
        VDataComponent* npcData = npc->GetOrAddComponent<VDataComponent>();
        npcData->AddDatum(HashedString::FromText("Coins"));
        npcData->SetDatum(HashedString::FromText("Coins"), VDatum(int32_t(7)));
        VDialogProviderComponent* provider = npc->GetOrAddComponent<VDialogProviderComponent>();
        VDialogConsumerComponent* consumer = hero->GetOrAddComponent<VDialogConsumerComponent>();
        VArray<VString> strings;
        provider->Load(definition, strings, false);
        provider->Consumer = consumer->GetHandle();
        provider->ResetDialog();
        consumer->AttachProvider(provider);
        // A dialog may lead back to itself without end, so the talk stops after 64 steps even if
        // the consumer is still busy.
        for (int32_t step = 0; step < 64 && consumer->IsBusy(); ++step)
        {
            // Four ticks of 0.05 give the dialog 0.2 seconds of typing and layout before each
            // choice.
            for (int32_t tick = 0; tick < 4; ++tick)
            {
                font->ResetFrame();
                consumer->UpdateTalky(0.05f);
                consumer->Update();
            }
            // The step number is the amount to move, so successive pages are answered with
            // different options.
            consumer->MoveSelection(step);
            // Steps 4, 9, 14 and so on try to cancel. If the page refuses, the same step falls
            // through to continuing, so a page that can't be cancelled doesn't use up the step.
            if (step % 5 == 4 && consumer->CanCancel())
            {
                consumer->Cancel();
            }
            else if (consumer->CanContinue())
            {
                // The flag is true on even steps and false on odd ones, which takes both ways of
                // continuing.
                consumer->Continue(step % 2 == 0);
            }
        }
        // More ticks after the talk, whether it ended by itself or hit the step limit, so that the
        // update code also runs in that state before the forced close.
        for (int32_t tick = 0; tick < 4; ++tick)
        {
            consumer->UpdateTalky(0.05f);
            consumer->Update();
        }
        consumer->CloseDialog();
        // Loads the same definition into the used provider again, which checks that freeing the
        // trees leaves it fit for another load and reset.
        provider->FreeTrees();
        provider->Load(definition, strings, false);
        provider->ResetDialog();
    }
    backdrop.reset();
    font.reset();
    // The queue is shared by the whole process, so commands left by this input would otherwise
    // carry over to the next one.
    GetDeferredCommandQueue().Clear();
    VCoreApp::DestroyInstance();
    return 0;
}
