// quillon: brings an installed copy of the game up to date and starts it.
#include "foundation/HashedStringTable.h"
#include "foundation/PathUtils.h"
#include "foundation/TempStringPool.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VThreadTagger.h"
#include "patcher/ConsoleScreen.h"
#include "patcher/PatchPaths.h"
#include "patcher/PatchRun.h"
#include "patcher/PatcherSettings.h"
#include "patcher/http/PatchHttpDownloader.h"
#include "platform/Files.h"
#include "platform/Locations.h"

#include <cstdlib>
#include <string>

namespace
{
// The user's own folder for the download locks.
std::string LockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
    {
        return std::string(runtime) + "/quillon";
    }
    VString folder;
    if (!GetUserDataPath("Locks\\", folder, VCoreApp::GetInstance()->GetGameFolderName(), false))
    {
        return std::string();
    }
    std::string path = platform::MapPath(folder.GetText());
    while (path.size() > 1 && path.back() == '/')
    {
        path.pop_back();
    }
    return path;
}
} // namespace

int main(int argc, char** argv)
{
    platform::SetWorkingFolderToProgramFolder();
    VThreadTagger::GetInstance();
    VStreamMgr::GetInstance()->AddFolderSource("");

    PatchRun::Options options;
    options.installRoot = patchpaths::CanonicalFolder(platform::GetProgramFolder());
    options.settings = PatcherSettings::Defaults();
    options.settings.Load(options.installRoot);
    PatchHttpDownloader downloader;
    options.downloader = &downloader;
    options.lockFolder = LockFolder();
    options.patcherProgram = platform::GetProgramPath();

    ConsoleScreen screen = ConsoleScreen::ForStandardOutput();
    int32_t status = kPatchExitOk;
    {
        PatchRun run(screen, options);
        status = run.Run(argc, argv);
    }

    // The log only makes its folder, as the engine's programs leave one.
    VLog::GetInstance();
    VLog::DestroyInstance();
    downloader.WaitForAll();
    TempStringPool::DestroyInstance();
    VStreamMgr::DestroyInstance();
    VThreadTagger::DestroyInstance();
    HashedStringTable::DestroyInstance();
    VCoreApp::DestroyInstance();
    return status;
}
