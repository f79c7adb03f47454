#include "platform/kernel/system_version.h"

#include <mutex>

#include "platform/base/hresult.h"
#include "platform/kernel/system_version_testing.h"

namespace {

constexpr LANGID kUsEnglish = 0x0409;

struct SystemVersion {
    DWORD major = 10;
    DWORD minor = 0;
    DWORD build = 19045;
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    LANGID userLanguage = kUsEnglish;
};

std::mutex g_versionMutex;
SystemVersion g_version;

}  // namespace

namespace haldor::kernel::testing {

void SetSystemVersion(DWORD major, DWORD minor, DWORD platformId) {
    std::lock_guard lock(g_versionMutex);
    g_version.major = major;
    g_version.minor = minor;
    g_version.platformId = platformId;
}

void SetUserDefaultLanguage(LANGID language) {
    std::lock_guard lock(g_versionMutex);
    g_version.userLanguage = language;
}

void ResetSystemVersion() {
    std::lock_guard lock(g_versionMutex);
    g_version = SystemVersion{};
}

}  // namespace haldor::kernel::testing

BOOL GetVersionExW(OSVERSIONINFOW* info) {
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(g_versionMutex);
    info->dwMajorVersion = g_version.major;
    info->dwMinorVersion = g_version.minor;
    info->dwBuildNumber = g_version.build;
    info->dwPlatformId = g_version.platformId;
    info->szCSDVersion[0] = 0;
    return TRUE;
}

LANGID GetUserDefaultLangID() {
    std::lock_guard lock(g_versionMutex);
    return g_version.userLanguage;
}
