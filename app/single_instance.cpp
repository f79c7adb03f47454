#include "app/single_instance.h"

#include "platform/kernel/handles.h"
#include "platform/kernel/named_mutex.h"

void ReleaseSingleInstanceMutex(HANDLE* holder) {
    if (*holder != nullptr) {
        ReleaseMutex(*holder);
        CloseHandle(*holder);
        *holder = nullptr;
    }
}

HRESULT AcquireSingleInstanceMutex(HANDLE* holder, const WCHAR* name) {
    ReleaseSingleInstanceMutex(holder);
    SetLastError(ERROR_SUCCESS);
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name);
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) {
        if (mutex != nullptr) {
            // The handle names the other holder's mutex, which this thread does not own.
            CloseHandle(mutex);
        }
        return 1;
    }
    if (mutex == nullptr) {
        return HRESULT_FROM_WIN32(error);
    }
    *holder = mutex;
    return 0;
}
