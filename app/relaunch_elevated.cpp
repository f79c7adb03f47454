#include "app/relaunch_elevated.h"

#include "platform/kernel/process_token.h"
#include "platform/kernel/threads.h"
#include "platform/ui/shell_execute.h"
#include "platform/ui/window_position.h"

HRESULT RelaunchElevated(const CString& modulePath, const CString& commandLine) {
    if (IsProcessAdministrator()) {
        return 1;
    }
    CString parameters;
    parameters.Format(u"waitpid:%u:%s", GetCurrentProcessId(), commandLine.GetString());
    SHELLEXECUTEINFOW info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = u"runas";
    info.lpFile = modulePath.GetString();
    info.lpParameters = parameters.GetString();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    return 0;
}
