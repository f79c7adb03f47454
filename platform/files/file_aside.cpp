#include "platform/files/file_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/clock/clock.h"
#include "platform/files/file_move.h"
#include "platform/files/native_path.h"
#include "platform/kernel/errno_mapping.h"

namespace haldor::files {
namespace {

// Names tried after the first, all within the same second.
constexpr int kMaxNumberedAsideNames = 99;

}  // namespace

HRESULT SetFileAside(std::u16string_view path, std::u16string* aside) {
    std::string native;
    if (const HRESULT hr = FileSystemPath(path, &native); FAILED(hr)) {
        return hr;
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Room for every field at its widest, so the stamp is never cut.
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, ".bad-%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond);
    for (int number = 1; number <= kMaxNumberedAsideNames + 1; ++number) {
        std::string suffix = stamp;
        if (number > 1) {
            suffix += "-" + std::to_string(number);
        }
        if (MoveWithoutReplacing(native, native + suffix)) {
            *aside = std::u16string(path) + std::u16string(suffix.begin(), suffix.end());
            return S_OK;
        }
        if (errno != EEXIST) {
            return kernel::HresultFromErrno(errno);
        }
    }
    return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
}

}  // namespace haldor::files
