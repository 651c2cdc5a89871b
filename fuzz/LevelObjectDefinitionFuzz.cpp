// Fuzz target: the level objects' elements ("Bullet", "Boomerang", "Throw",
// "Crawl", as XML, definition keys and saved state alike) loaded into their
// components, stepped, saved and loaded again.
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"
#include "game/player/AttachmentInformantComponent.h"
#include "game/player/BoomerangComponent.h"
#include "game/player/BulletComponent.h"
#include "game/player/CrawlComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"

#include "ExactCopy.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
// Loads four components from one parsed tree and steps them on two entities in turn. The first
// entity takes the elements as a definition and, once stepped, saves its attachment and crawl
// components into one shared node. The second takes the definition, the same elements as saved
// state and finally that node, then is stepped as well. An element is accepted as the root or as a
// child of it, so an input may hold a single component's element or several under one root.
const EZNode& Element(const EZNode& root, const char* name)
{
    const HashedString id = HashedString::FromText(name);
    return root.GetName() == id ? root : root.FindChild(0, id);
}

// Components are fetched or added, so a second call on the same entity loads over the existing
// ones instead of starting afresh.
void Load(VEntity& entity, const EZNode& root, bool fromSave)
{
    VArray<VString> strings;
    entity.GetOrAddComponent<BulletComponent>()->Load(Element(root, "Bullet"), strings, fromSave);
    entity.GetOrAddComponent<BoomerangComponent>()->Load(Element(root, "Boomerang"), strings, fromSave);
    entity.GetOrAddComponent<AttachmentInformantComponent>()->Load(Element(root, "Throw"), strings, fromSave);
    entity.GetOrAddComponent<CrawlComponent>()->Load(Element(root, "Crawl"), strings, fromSave);
}

// Needs Load to have run on the entity first: the components are fetched and used without a null
// check.
void Exercise(VEntity& entity)
{
    entity.GetComponent<CrawlComponent>()->PostSpawn(Handle(), false);
    entity.GetComponent<BoomerangComponent>()->PostSpawn(Handle(), false);
    for (int i = 0; i < 8; ++i)
    {
        // Past the first few steps the bullets would only repeat.
        if (i < 3)
        {
            entity.GetComponent<BulletComponent>()->Tick(1.0f / 60.0f, 2);
        }
        entity.GetComponent<BoomerangComponent>()->Tick(1.0f / 60.0f, 2);
        entity.GetComponent<CrawlComponent>()->Tick(1.0f / 60.0f);
        entity.GetComponent<CrawlComponent>()->PostTick(1.0f / 60.0f);
    }
    // The launch velocity is asked for with a bare entity as the thing launched and an empty name.
    VEntity spawned;
    AttachmentInformantComponent::LaunchVelocityOf(&entity, HashedString(), &spawned);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);

    EZNode state;
    VArray<VString> strings;
    {
        VEntity entity;
        entity.GetOrAddComponent<VSpatialComponent>();
        // Only the first entity is turned left here; the second block sets no facing.
        entity.GetOrAddComponent<VFacingComponent>()->Facing = VFacingComponent::kLeft;
        Load(entity, root, false);
        Exercise(entity);
        entity.GetComponent<AttachmentInformantComponent>()->Save(state, strings);
        entity.GetComponent<CrawlComponent>()->Save(state, strings);
    }
    {
        // The saved state, and the elements themselves taken as saved state.
        VEntity entity;
        entity.GetOrAddComponent<VSpatialComponent>();
        Load(entity, root, false);
        // The order matters: the definition first, then the same elements over it as saved state,
        // and the state from the first entity last.
        Load(entity, root, true);
        VArray<VString> more;
        entity.GetComponent<AttachmentInformantComponent>()->Load(state, more, true);
        entity.GetComponent<CrawlComponent>()->Load(state, more, true);
        Exercise(entity);
    }
    return 0;
}
