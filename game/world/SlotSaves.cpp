// SlotSaves: the checks before a slot's save files are deleted.
#include "game/world/SlotSaves.h"

#include "foundation/PathUtils.h"
#include "foundation/VArray.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "platform/Files.h"

#include <filesystem>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

// Decides for each save of a slot whether its file may be removed, and removes those that pass.
// DeletableSavePath first judges the path as text, relative to the save folder, and then looks at
// the disk for links along it. DeleteSlotSaves uses the result only as a yes or no; the deletion
// itself goes by slot and save id.
bool IsLink(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // A path whose status cannot be read counts as a link, which makes the caller keep the file.
    return error || fs::is_symlink(status);
}
} // namespace

std::string DeletableSavePath(HashedString slot, HashedString save)
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    VString engine;
    if (saves == nullptr || !saves->GetFilePath(engine, slot, save, false))
    {
        return std::string();
    }
    const VString root = GetUserDataFilePath(VString("Saves\\"), kPathKindFolder);
    if (root.IsEmpty())
    {
        return std::string();
    }
    // Normalising folds "." and ".." away as text, without touching the disk. A save folder named
    // ".." turns <slot>/../packages.vsd into packages.vsd alone, one part where three are
    // required.
    const fs::path base = fs::path(platform::MapPath(root.GetText())).lexically_normal();
    const fs::path file = fs::path(platform::MapPath(engine.GetText())).lexically_normal();
    const fs::path relative = file.lexically_relative(base);
    // Exactly <slot>/<save>/packages.vsd, each part a real name.
    std::vector<fs::path> parts(relative.begin(), relative.end());
    if (parts.size() != 3 || parts[2] != "packages.vsd")
    {
        VLog::Log(std::string("Save not deleted: '") + file.string() + "' is not a save file of a slot");
        return std::string();
    }
    for (const fs::path& part : parts)
    {
        // The count alone is not enough: a file in a sibling of the save folder gives
        // "../other/packages.vsd", which also has three parts.
        if (part.empty() || part == "." || part == "..")
        {
            return std::string();
        }
    }
    fs::path walk = base;
    for (const fs::path& part : parts)
    {
        walk /= part;
        // Tests the slot folder, the save folder and the file in turn, since a link at any of
        // these steps could lead outside a path that looks right as text.
        if (IsLink(walk))
        {
            VLog::Log(std::string("Save not deleted: '") + walk.string() + "' is a symbolic link");
            return std::string();
        }
    }
    if (IsLink(base))
    {
        return std::string();
    }
    return file.string();
}

int DeleteSlotSaves(HashedString slot)
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (saves == nullptr)
    {
        return 0;
    }
    VArray<uint32_t> ids;
    saves->GetSaveIds(slot, ids);
    int deleted = 0;
    for (uint32_t id : ids)
    {
        const HashedString save(id);
        // Delete runs only after the path check has passed, and a save counts only when Delete
        // reports success.
        if (!DeletableSavePath(slot, save).empty() && saves->Delete(slot, save))
        {
            ++deleted;
        }
    }
    return deleted;
}
