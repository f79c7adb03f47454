#include "platform/ui/shell_execute.h"

#include <mutex>

#include "platform/base/hresult.h"
#include "platform/ui/shell_execute_testing.h"

namespace haldor::ui::testing {
namespace {

struct ShellExecuteJournal {
    std::mutex mutex;
    std::vector<ShellExecuteRequest> requests;
    bool extendedStarts = false;
};

ShellExecuteJournal& Journal() {
    static auto* journal = new ShellExecuteJournal;
    return *journal;
}

}  // namespace

std::vector<ShellExecuteRequest> TakeShellExecuteRequests() {
    std::lock_guard lock(Journal().mutex);
    std::vector<ShellExecuteRequest> requests;
    requests.swap(Journal().requests);
    return requests;
}

void SetShellExecuteExStarts(bool started) {
    std::lock_guard lock(Journal().mutex);
    Journal().extendedStarts = started;
}

}  // namespace haldor::ui::testing

namespace {

// Records the request; whether a started program would be reported.
bool RecordRequest(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                   INT show) {
    auto text = [](LPCWSTR value) { return std::u16string(value != nullptr ? value : u""); };
    auto& journal = haldor::ui::testing::Journal();
    std::lock_guard lock(journal.mutex);
    journal.requests.push_back(
        {window, text(verb), text(file), text(parameters), text(directory), show});
    return journal.extendedStarts;
}

}  // namespace

HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT show) {
    RecordRequest(window, verb, file, parameters, directory, show);
    return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
    if (info == nullptr || info->cbSize != sizeof(SHELLEXECUTEINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool started = RecordRequest(info->hwnd, info->lpVerb, info->lpFile, info->lpParameters,
                                       info->lpDirectory, info->nShow);
    if (!started) {
        info->hInstApp = reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
        SetLastError(ERROR_CANCELLED);
        return FALSE;
    }
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
    return TRUE;
}
