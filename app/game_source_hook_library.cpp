#include "app/game_source_hook_library.h"

#include "app/module_path.h"
#include "platform/module/modules.h"

namespace {

template <class Function>
bool LookUp(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(GetProcAddress(module, name));
    return function != nullptr;
}

}  // namespace

bool LoadGameSourceHookLibrary(GameSourceHookLibrary& library, const CString& modulePath) {
    CAutoLock lock(&library.lock);
    if (library.state >= 0) {
        return library.state == 1;
    }
    library.state = 0;
    CString name(kGameSourceHookLibraryName);
    name.TrimLeft(u'\\');
    const CString path = GetModuleRelativePath(modulePath, name.GetString());
    library.module = LoadLibraryW(path.GetString());
    if (library.module == nullptr) {
        return false;
    }
    const HMODULE module = library.module;
    // Every entry point is looked up, in the table's order, even after one is missing.
    bool complete = LookUp(module, "ZorvicGameSource_InitDirectX8", library.initDirectX8);
    complete = LookUp(module, "ZorvicGameSource_InitDirectX9", library.initDirectX9) && complete;
    complete = LookUp(module, "ZorvicGameSource_InitDirectX10", library.initDirectX10) && complete;
    complete = LookUp(module, "ZorvicGameSource_InitDirectX12", library.initDirectX12) && complete;
    complete = LookUp(module, "ZorvicGameSource_Install", library.install) && complete;
    complete = LookUp(module, "ZorvicGameSource_Uninstall", library.uninstall) && complete;
    complete =
        LookUp(module, "ZorvicGameSource_SetMasterProcess", library.setMasterProcess) && complete;
    library.state = complete ? 1 : 0;
    return complete;
}

GameSourceHookLibrary& ProcessGameSourceHookLibrary() {
    static auto* library = new GameSourceHookLibrary;
    return *library;
}
