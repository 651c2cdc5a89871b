// Fuzz target: a "Popup" element (as XML, definition and saved state alike)
// loaded into the popup component, its "Message" children (Text, Time)
// queued as outside text, then frames counted down and laid out at the
// element's back-buffer size and at fixed ones, with a font on the null
// device and the popup backdrop under its name; saved and loaded again.
#include "ExactCopy.h"

#include "behaviours/VPopupComponent.h"
#include "entities/VDepthBackdrop.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/SaveRecord.h"
#include "foundation/VCoreApp.h"
#include "foundation/XmlNode.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/null/NullGraphicsDevice.h"
#include "renderer/VEffectParam.h"
#include "renderer/VFont.h"
#include "renderer/VRenderer.h"
#include "shell/VBaseGame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

struct World
{
    VBaseGame* game = nullptr;
    VFont* font = nullptr;
};

// Once: the null renderer, a font of printable ASCII on a 24-pixel line, a
// game holding the backdrop.
World& Setup()
{
    static World world;
    if (world.game != nullptr)
        return world;
    // Stored first: the renderer's log lines would make an application.
    world.game = new VBaseGame();
    VCoreApp::SetStored(world.game);
    platform::SetBackendKind(platform::BackendKind::Null);
    platform::WindowDesc desc;
    desc.width = 64;
    desc.height = 32;
    static platform::Window* window = platform::CreateWindow(desc).release();
    VRenderer::SetGraphicsSystemForInit(std::make_unique<platform::NullGraphicsSystem>());
    int32_t width = 64, height = 32;
    bool vsync = false;
    VArray<HashedString> warnings;
    VRenderer::GetInstance()->init(window, width, height, vsync, warnings);
    world.game->GetNamedObjects().Set(Id(VPopupComponent::kBackdropName), new VPopupBackdrop());
    std::vector<uint8_t> file = {'f', 'o', 'n', 't'};
    Put32(file, 1);
    Put32(file, 127 - 32);
    Put32(file, 24);
    file.resize(file.size() + 52, 0);
    for (uint32_t c = 32; c < 127; ++c)
    {
        file.push_back(static_cast<uint8_t>(c));
        file.push_back(0);
        Put32(file, 7);
        for (int k = 0; k < 4; ++k)
            Put32(file, 0);
        Put32(file, 0);
        Put32(file, 1);
    }
    world.font = new VFont();
    std::string error;
    world.font->LoadFromBytes(file.data(), file.size(), error);
    return world;
}

class FloatParam : public VEffectParam
{
public:
    FloatParam() : VEffectParam(platform::EffectHandle(), Id("BackdropOpacity"), kFloat, 1, nullptr) {}
    void SetFloat(float) override {}
};

const EZNode& Element(const EZNode& root, const char* name)
{
    const HashedString id = Id(name);
    return root.GetName() == id ? root : root.FindChild(0, id);
}

void Exercise(VPopupComponent* popup, const EZNode& element, VFont* font)
{
    const HashedString text = Id("Text");
    const HashedString time = Id("Time");
    for (EZNode::ChildIterator it(Id("Message"), element); it.IsValid(); it.Next())
    {
        const EZNode& message = it.Get();
        if (message.HasValue(time))
            popup->AddMessage(message.GetValue(text), message.GetValue(time).ToFloat());
        else
            popup->AddMessage(message.GetValue(text));
    }
    const int32_t sizes[][2] = {
        {element.GetValue(Id("Width")).ToInt(), element.GetValue(Id("Height")).ToInt()},
        {1024, 768},
        {1920, 1080},
        {1, 1}};
    FloatParam opacity;
    for (int frame = 0; frame < 48 && popup->PopupMessages.count > 0; ++frame)
    {
        const auto& size = sizes[frame % 4];
        font->ResetFrame();
        popup->Update(size[0], size[1], font);
        popup->Provide(&opacity, HashedString(), popup);
        popup->Advance(frame % 5 == 0 ? 1.5f : 1.0f / 30.0f);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    World& world = Setup();
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);
    const EZNode& element = Element(root, "Popup");
    VArray<VString> strings;
    SaveRecord record;
    {
        VEntity entity;
        VPopupComponent* popup = entity.GetOrAddComponent<VPopupComponent>();
        popup->Load(element, strings, false);
        popup->PostSpawn(Handle(), false);
        Exercise(popup, element, world.font);
        popup->SaveTo(record);
    }
    {
        // The saved state, and the element itself taken as saved state.
        VEntity entity;
        VPopupComponent* popup = entity.GetOrAddComponent<VPopupComponent>();
        popup->Load(element, strings, false);
        popup->Load(record.node.FindChild(0, Id("Popup")), strings, true);
        popup->Load(element, strings, true);
        Exercise(popup, element, world.font);
    }
    return 0;
}
