// The library that hooks games' graphics so that their pictures can be captured. It is optional:
// start-up loads it only when game capture is asked for, and only once per process.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

struct GameSourceHookLibrary {
    using InitFunction = void (*)(int);
    using VoidFunction = void (*)();
    using ProcessFunction = void (*)(DWORD);

    // The entry points, looked up in this order.
    InitFunction initDirectX8 = nullptr;
    InitFunction initDirectX9 = nullptr;
    InitFunction initDirectX10 = nullptr;
    InitFunction initDirectX12 = nullptr;
    VoidFunction install = nullptr;
    VoidFunction uninstall = nullptr;
    ProcessFunction setMasterProcess = nullptr;

    HMODULE module = nullptr;
    CCritSec lock;
    // -1 not tried, 0 tried and failed, 1 loaded with every entry point.
    int state = -1;
};

// The file the library lives in, beside the executable.
constexpr const WCHAR* kGameSourceHookLibraryName = u"ZorvicGameSource64.dll";

// Loads the library from beside `modulePath` once: later calls answer the first outcome. True
// when it is loaded with all seven entry points; a library that lacks one stays loaded but
// counts as failed.
bool LoadGameSourceHookLibrary(GameSourceHookLibrary& library, const CString& modulePath);

// The process's one table.
GameSourceHookLibrary& ProcessGameSourceHookLibrary();
