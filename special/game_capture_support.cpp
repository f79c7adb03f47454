#include "special/game_capture_support.h"

#include "common/globals/global_objects.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/processes.h"
#include "platform/module/optional_system_functions.h"

namespace {

// Whether the process is an immersive one, when the system can tell.
BOOL IsImmersive(DWORD processId) {
    const auto isImmersive = Globals().immersiveProcess.Get<IsImmersiveProcessFunction>(0);
    if (isImmersive == nullptr) {
        return FALSE;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
    if (process == nullptr) {
        process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    }
    if (process == nullptr) {
        return FALSE;
    }
    const BOOL immersive = isImmersive(process);
    CloseHandle(process);
    return immersive;
}

}  // namespace

void FormatGameSourcePipeName(CString& name, BOOL& immersive, DWORD processId,
                              const CString& uniqueId) {
    immersive = IsImmersive(processId);
    const WCHAR* middle = immersive ? u"Outbound" : u"";
    if (!uniqueId.IsEmpty()) {
        name.Format(u"\\\\.\\pipe\\%s_ZorvicGameSource%s_pid%d", uniqueId.GetString(), middle,
                    static_cast<int>(processId));
    } else {
        name.Format(u"\\\\.\\pipe\\ZorvicGameSource%s_pid%d", middle, static_cast<int>(processId));
    }
}

BOOL CollectMonitorRectProc(HMONITOR /*monitor*/, HDC /*hdc*/, RECT* rect, LPARAM data) {
    auto* rects = reinterpret_cast<std::vector<RECT>*>(data);
    if (rects == nullptr) {
        return FALSE;
    }
    rects->push_back(*rect);
    return TRUE;
}
