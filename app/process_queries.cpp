#include "app/process_queries.h"

#include <vector>

#include "platform/base/hresult.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/processes.h"
#include "platform/kernel/wait.h"

namespace {

// An opened process handle, closed with the object.
class ProcessHandle {
public:
    explicit ProcessHandle(HANDLE handle) : m_handle(handle) {}
    ~ProcessHandle() {
        if (m_handle != nullptr) {
            CloseHandle(m_handle);
        }
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

HANDLE OpenForQuery(DWORD processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
    return process != nullptr ? process
                              : OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
}

// The first buffer an image path is read into, and the longest path there is.
constexpr DWORD kFirstPathBuffer = 2048;
constexpr DWORD kLongestPath = 32768;

// Lower case with '\' for '/', so that names compare whatever separators and case they use.
CString ComparableForm(const CString& text) {
    CString form = text;
    form.Replace(u'/', u'\\');
    form.MakeLower();
    return form;
}

}  // namespace

// The ids of every process: enumerated again into a buffer twice as large while the answer
// fills it.
std::vector<DWORD> AllProcessIds() {
    std::vector<DWORD> ids(1024);
    DWORD bytes = 0;
    while (K32EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes) &&
           bytes == ids.size() * sizeof(DWORD)) {
        ids.resize(ids.size() * 2);
    }
    ids.resize(bytes / sizeof(DWORD));
    return ids;
}

bool IsProcessAlive(DWORD processId, bool& alive) {
    const ProcessHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    if (process.Get() == nullptr) {
        return false;
    }
    alive = WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
    return true;
}

bool GetProcessStartTime(DWORD processId, FILETIME& creationTime) {
    const ProcessHandle process(OpenForQuery(processId));
    FILETIME exitTime, kernelTime, userTime;
    return process.Get() != nullptr &&
           GetProcessTimes(process.Get(), &creationTime, &exitTime, &kernelTime, &userTime);
}

bool GetProcessImagePath(DWORD processId, CString& path) {
    path.Empty();
    const ProcessHandle process(OpenForQuery(processId));
    if (process.Get() == nullptr) {
        return false;
    }
    // A name that fills the buffer may have been cut: it is read again into one twice as large.
    for (DWORD size = kFirstPathBuffer; size <= kLongestPath; size *= 2) {
        std::vector<WCHAR> buffer(size);
        const DWORD length = K32GetProcessImageFileNameW(process.Get(), buffer.data(), size);
        if (length != 0 && length < size) {
            path = CString(buffer.data(), static_cast<int>(length));
            return true;
        }
        if (length == 0 && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return false;
        }
    }
    return false;
}

bool IsProcessRunningByImageName(const WCHAR* imageName) {
    if (imageName == nullptr || imageName[0] == 0) {
        return false;
    }
    CString pattern = ComparableForm(CString(imageName));
    if (pattern[0] != u'\\') {
        pattern = CString(u"\\") + pattern;
    }
    for (const DWORD processId : AllProcessIds()) {
        CString path;
        if (processId == 0 || !GetProcessImagePath(processId, path)) {
            continue;
        }
        if (ComparableForm(path).Right(pattern.GetLength()) == pattern) {
            return true;
        }
    }
    return false;
}
