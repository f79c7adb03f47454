#include "platform/ipc/overlapped_io.h"

#include <memory>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/ipc/io_engine.h"
#include "platform/ipc/pipe_end.h"

namespace haldor::ipc {
namespace {

// ReadFile and WriteFile: starts the operation, and waits for it when the caller gave no
// OVERLAPPED.
BOOL Transfer(HANDLE file, IoKind kind, void* buffer, DWORD size, LPDWORD transferred,
              LPOVERLAPPED overlapped) {
    std::shared_ptr<PipeEnd> end = kernel::FindHandleAs<PipeEnd>(file);
    if (end == nullptr) {
        return FailWithLastError(ERROR_INVALID_HANDLE);
    }
    if (buffer == nullptr && size > 0) {
        return FailWithLastError(ERROR_INVALID_PARAMETER);
    }
    if (transferred != nullptr) {
        *transferred = 0;
    }
    IoEngine& io = IoEngine::Get();
    auto lock = io.Lock();
    OVERLAPPED own{};
    OVERLAPPED* target = overlapped != nullptr ? overlapped : &own;
    DWORD count = 0;
    DWORD error = io.Start(end.get(), kind, buffer, size, target, &count);
    if (overlapped == nullptr && error == ERROR_IO_PENDING) {
        io.WaitForCompletion(lock, &own);
        error = static_cast<DWORD>(own.Internal);
        count = static_cast<DWORD>(own.InternalHigh);
    }
    if (error != ERROR_SUCCESS) {
        return FailWithLastError(error);
    }
    if (transferred != nullptr) {
        *transferred = count;
    }
    return TRUE;
}

}  // namespace
}  // namespace haldor::ipc

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped) {
    return haldor::ipc::Transfer(file, haldor::ipc::IoKind::kRead, buffer, bytesToRead, bytesRead,
                                 overlapped);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped) {
    // The engine only reads from the buffer of a write.
    return haldor::ipc::Transfer(file, haldor::ipc::IoKind::kWrite, const_cast<void*>(buffer),
                                 bytesToWrite, bytesWritten, overlapped);
}

BOOL GetOverlappedResult(HANDLE /*file*/, LPOVERLAPPED overlapped, LPDWORD bytesTransferred,
                         BOOL wait) {
    if (overlapped == nullptr) {
        return haldor::FailWithLastError(ERROR_INVALID_PARAMETER);
    }
    haldor::ipc::IoEngine& io = haldor::ipc::IoEngine::Get();
    auto lock = io.Lock();
    if (overlapped->Internal == STATUS_PENDING) {
        if (!wait) {
            return haldor::FailWithLastError(ERROR_IO_INCOMPLETE);
        }
        io.WaitForCompletion(lock, overlapped);
    }
    if (bytesTransferred != nullptr) {
        *bytesTransferred = static_cast<DWORD>(overlapped->InternalHigh);
    }
    const DWORD error = static_cast<DWORD>(overlapped->Internal);
    return error == ERROR_SUCCESS ? TRUE : haldor::FailWithLastError(error);
}

BOOL CancelIo(HANDLE file) {
    std::shared_ptr<haldor::ipc::PipeEnd> end =
        haldor::kernel::FindHandleAs<haldor::ipc::PipeEnd>(file);
    if (end == nullptr) {
        return haldor::FailWithLastError(ERROR_INVALID_HANDLE);
    }
    auto lock = haldor::ipc::IoEngine::Get().Lock();
    haldor::ipc::IoEngine::Get().Cancel(end.get());
    return TRUE;
}
