// The services of a whole game run.
#include "engine/shell/RunServices.h"

#include "audio/VAudioMgr.h"
#include "foundation/TempStringPool.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VCoreApp.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "renderer/VRenderer.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

namespace shelltest
{
void DestroyRunServices()
{
    VSequenceMgr::DestroyInstance();
    VLocMgr::DestroyInstance();
    VMenuMgr::DestroyInstance();
    VRenderer::DestroyInstance();
    VInputActionMgr::DestroyInstance();
    VInputHandler::DestroyInstance();
    VInputRecorder::DestroyInstance();
    VAudioMgr::DestroyInstance();
    VTickMgr::DestroyInstance();
    VConfigVarMgr::DestroyInstance();
    VDataTreeCache::DestroyInstance();
    TempStringPool::DestroyInstance();
    VCoreApp::DestroyInstance();
    // The run's exit leaves the flag set; later tests make their services again.
    VCoreApp::SetExiting(false);
}
} // namespace shelltest
