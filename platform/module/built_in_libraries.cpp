#include "platform/module/built_in_libraries.h"

#include "platform/com/com_init.h"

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
    static const BuiltInLibrary libraries[] = {
        {u"ole32.dll", ole32},
    };
    return libraries;
}
