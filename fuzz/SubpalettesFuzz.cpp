// Fuzz target: a subpalette document and picture, then a sprite component
// loading the same document's "Sprite" element as a definition and as saved
// state, resolving, answering its parameters, saving and going. Input: two
// bytes giving the length of the document (XML text), the document, then the
// picture's BMP bytes.
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpriteComponent.h"
#include "renderer/Subpalettes.h"
#include "renderer/VEffectParam.h"
#include "renderer/VImage.h"

#include "ExactCopy.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
// A parameter with no effect behind it: it carries just a name, and its setters drop what they are
// given, so the sprite can be asked for values without a graphics device. It is declared kMatrix
// whatever the name.
class NullParam : public VEffectParam
{
public:
    explicit NullParam(const char* name)
        : VEffectParam(platform::kNoEffectHandle, HashedString::FromText(name), kMatrix, 1, nullptr)
    {
    }
    void SetMatrix(const platform::Matrix4&) override {}
    void SetVector(const platform::Vector4&) override {}
    void SetFloat(float) override {}
    void SetTexture(HashedString) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes are the least that can hold the length prefix; the document and the picture may
    // both be empty.
    if (size < 2 || size > 1 << 16)
    {
        return 0;
    }
    // The fuzzer calls this function many times in one process, so the component is registered on
    // the first accepted input only.
    static bool registered = false;
    if (!registered)
    {
        VSpriteComponent::Register();
        registered = true;
    }
    // The length is big-endian and capped by what is there: ten bytes starting 01 00 ask for 256,
    // get 8, and leave the picture empty.
    const size_t textSize = std::min<size_t>(size - 2, (size_t(data[0]) << 8) | data[1]);
    const std::unique_ptr<char[]> text = ExactCopy(data + 2, textSize);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(textSize), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);
    VImage image;
    image.LoadBMPFromMemory(data + 2 + textSize, size - 2 - textSize);
    LoadSubpalettes(root, image);

    const EZNode& element = root.FindChild(0, HashedString::FromText("Sprite"));
    // A document without a "Sprite" element still reaches the component, through its root.
    const EZNode& node = element.IsNull() ? root : element;
    VArray<VString> strings;
    auto entity = std::make_unique<VEntity>();
    entity->GetOrAddComponent<VSpatialComponent>();
    entity->GetOrAddComponent<VCameraComponent>();
    entity->GetOrAddComponent<VFacingComponent>();
    VSpriteComponent* sprite = entity->GetOrAddComponent<VSpriteComponent>();
    sprite->Load(node, strings, false);
    sprite->Load(node, strings, true);
    sprite->PostSpawn(Handle(), false);
    for (const char* name :
         {"SubPalColorR", "SubPalColorG", "SubPalColorB", "bMirror", "wvpMat", "uvMat", "DiffuseMap"})
    {
        NullParam param(name);
        // The parameter lives for one pass of the loop, so nothing may hold its address
        // afterwards.
        sprite->Provide(&param, HashedString(), nullptr);
    }
    EZNode saved;
    sprite->Save(saved, strings);
    // This time the saved state is the component's own output rather than the input's text.
    sprite->Load(saved, strings, true);
    sprite->ResolveSubpalette();
    // No renderable component is added by this function, so there may be none to clear.
    if (VRenderableComponent* renderables = entity->GetComponent<VRenderableComponent>())
    {
        renderables->ClearRenderables();
    }
    sprite->Load(node, strings, false);
    entity.reset();
    // The entity goes first, while the table is still filled; the table is then emptied so that
    // the next input in this process does not start with these entries.
    GetSubpaletteTable().Clear();
    return 0;
}
