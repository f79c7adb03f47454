#include "platform/ui/shell_execute.h"

#include <mutex>

#include "platform/ui/shell_execute_testing.h"

namespace haldor::ui::testing {
namespace {

struct ShellExecuteJournal {
    std::mutex mutex;
    std::vector<ShellExecuteRequest> requests;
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

}  // namespace haldor::ui::testing

HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT show) {
    auto text = [](LPCWSTR value) { return std::u16string(value != nullptr ? value : u""); };
    auto& journal = haldor::ui::testing::Journal();
    std::lock_guard lock(journal.mutex);
    journal.requests.push_back(
        {window, text(verb), text(file), text(parameters), text(directory), show});
    return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
}
