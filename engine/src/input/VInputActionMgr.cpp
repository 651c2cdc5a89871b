// Input actions and the per-pass update.
#include "input/VInputActionMgr.h"

#include "foundation/VCoreApp.h"
#include "platform/Files.h"

#include <cstring>
#include <new>
#include <string>

namespace
{
VInputActionMgr* gActionMgr = nullptr;
} // namespace

VInputActionMgr* VInputActionMgr::GetInstance()
{
    if (gActionMgr == nullptr && !VCoreApp::IsExiting())
    {
        gActionMgr = new (std::nothrow) VInputActionMgr();
    }
    return gActionMgr;
}

VInputActionMgr* VInputActionMgr::GetExisting()
{
    return gActionMgr;
}

void VInputActionMgr::DestroyInstance()
{
    delete gActionMgr;
    gActionMgr = nullptr;
}

void VInputActionMgr::Update(float, float, int32_t)
{
    // Ask without creating: a bare application object has no cursor mode.
    if (VCoreApp* app = VCoreApp::GetStored())
    {
        app->UpdateCursorClip(false);
    }
}

bool VInputActionMgr::IsPressed(HashedString set, HashedString, float) const
{
    if (IsBlocked(set))
    {
        return false;
    }
    // No action carries a value yet.
    return false;
}

void VInputActionMgr::SetBlockable(HashedString set, bool blockable)
{
    for (uint32_t i = 0; i < mBlockableSets.count; ++i)
    {
        if (mBlockableSets[i] == set)
        {
            if (!blockable)
            {
                mBlockableSets.RemoveAt(i);
            }
            return;
        }
    }
    if (blockable)
    {
        mBlockableSets.Add(set);
    }
}

bool VInputActionMgr::IsBlocked(HashedString set) const
{
    bool blockable = false;
    for (const HashedString& marked : mBlockableSets)
    {
        blockable = blockable || marked == set;
    }
    if (!blockable)
    {
        return false;
    }
    const VCoreApp* app = VCoreApp::GetStored();
    return app != nullptr && app->IsInputBlocked();
}

namespace
{
void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}
} // namespace

bool VInputActionMgr::SaveBindings(const char* path) const
{
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    std::string bytes("xbnd", 4);
    PutU32(bytes, 5);
    bytes.append("vost", 4);
    PutU32(bytes, 0); // device translation records
    PutU32(bytes, 0); // groups
    const std::string real = platform::MapPath(path);
    const std::string part = real + ".part";
    // Beside the old file first, so a failed write never loses it.
    if (!platform::WriteWholeFile(part, bytes.data(), bytes.size()))
    {
        platform::DeleteFile(part);
        return false;
    }
    if (!platform::ReplaceFile(part, real))
    {
        platform::DeleteFile(part);
        return false;
    }
    return true;
}
