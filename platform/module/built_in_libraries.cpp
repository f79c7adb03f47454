#include "platform/module/built_in_libraries.h"

#include "platform/com/com_init.h"
#include "platform/d3d/dxgi_factory.h"
#include "platform/module/optional_system_functions.h"

namespace {

template <class Function>
FARPROC AsFarProc(Function* function) {
    return reinterpret_cast<FARPROC>(function);
}

}  // namespace

std::span<const BuiltInLibrary> BuiltInLibraries() {
    // Built on first use rather than at static initialisation, so the order in which files start
    // up does not matter.
    static const BuiltInFunction ole32[] = {
        {"CoInitializeEx", AsFarProc(&CoInitializeEx)},
        {"CoUninitialize", AsFarProc(&CoUninitialize)},
    };
    static const BuiltInFunction shcore[] = {
        {"GetDpiForMonitor", AsFarProc(&system_stand_ins::GetDpiForMonitor)},
    };
    static const BuiltInFunction user32[] = {
        {"GetDpiForWindow", AsFarProc(&system_stand_ins::GetDpiForWindow)},
        {"IsImmersiveProcess", AsFarProc(&system_stand_ins::IsImmersiveProcess)},
    };
    static const BuiltInFunction dxgi[] = {
        {"CreateDXGIFactory1", AsFarProc(&system_stand_ins::CreateDXGIFactory1)},
        {"CreateDXGIFactory2", AsFarProc(&system_stand_ins::CreateDXGIFactory2)},
    };
    static const BuiltInFunction mediaFoundation[] = {
        {"MFStartup", AsFarProc(&system_stand_ins::MFStartup)},
        {"MFShutdown", AsFarProc(&system_stand_ins::MFShutdown)},
    };
    static const BuiltInLibrary libraries[] = {
        {u"ole32.dll", ole32},
        {u"Shcore.dll", shcore},
        {u"User32.dll", user32},
        {u"dxgi.dll", dxgi},
        {u"mfplat.dll", mediaFoundation, /*presentByDefault=*/false},
    };
    return libraries;
}
