#include "platform/environment/environment_variables.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/environment/user_folder.h"
#include "platform/text/convert.h"

namespace {

// setenv and getenv are not safe against each other; every call here takes this lock.
std::mutex& EnvironmentMutex() {
    static std::mutex mutex;
    return mutex;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> ProcessVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::string> WindowsVariable(std::u16string_view name) {
    if (EqualsNoCase(name, u"TEMP") || EqualsNoCase(name, u"TMP")) {
        const std::optional<std::string> folder = ProcessVariable("TMPDIR");
        return folder && !folder->empty() ? *folder : std::string("/tmp");
    }
    if (EqualsNoCase(name, u"APPDATA") || EqualsNoCase(name, u"LOCALAPPDATA")) {
        std::string folder = haldor::environment::UserFolderPath();
        return folder.empty() ? std::nullopt : std::optional<std::string>(folder);
    }
    if (EqualsNoCase(name, u"USERPROFILE")) {
        return ProcessVariable("HOME");
    }
    return std::nullopt;
}

// Called with the lock held.
std::optional<std::u16string> LookUp(std::u16string_view name) {
    // getenv would read "A=B" as the variable A with a value that starts with "B=".
    if (name.find(u'=') != name.npos) {
        return std::nullopt;
    }
    const std::string utf8 = Utf16ToUtf8(name);
    std::optional<std::string> value = ProcessVariable(utf8.c_str());
    if (!value) {
        value = WindowsVariable(name);
    }
    return value ? std::optional<std::u16string>(Utf8ToUtf16(*value)) : std::nullopt;
}

// Called with the lock held. False when the result would be longer than the platform allows.
bool Expand(std::u16string_view source, std::u16string* out) {
    const std::size_t limit = kMaxExpandedEnvironmentLength - 1;
    std::size_t i = 0;
    while (i < source.size()) {
        if (out->size() > limit) {
            return false;
        }
        const std::size_t close = source[i] == u'%' ? source.find(u'%', i + 1) : source.npos;
        if (close != source.npos && close > i + 1) {
            if (std::optional<std::u16string> value = LookUp(source.substr(i + 1, close - i - 1))) {
                out->append(*value);
                i = close + 1;
                continue;
            }
        }
        // Not a set variable: the '%' is copied and the text after it is scanned again, so
        // "%UNSET%" stays as written.
        out->push_back(source[i]);
        ++i;
    }
    return out->size() <= limit;
}

}  // namespace

DWORD GetEnvironmentVariableW(const WCHAR* name, WCHAR* buffer, DWORD size) {
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<std::u16string> value;
    {
        std::lock_guard lock(EnvironmentMutex());
        value = LookUp(name);
    }
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const DWORD length = static_cast<DWORD>(value->size());
    if (buffer == nullptr || size <= length) {
        return length + 1;
    }
    value->copy(buffer, length);
    buffer[length] = 0;
    SetLastError(ERROR_SUCCESS);
    return length;
}

BOOL SetEnvironmentVariableW(const WCHAR* name, const WCHAR* value) {
    const std::u16string_view nameView = name != nullptr ? name : u"";
    if (nameView.empty() || nameView.find(u'=') != nameView.npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string utf8Name = Utf16ToUtf8(nameView);
    std::lock_guard lock(EnvironmentMutex());
    const int result = value != nullptr ? setenv(utf8Name.c_str(), Utf16ToUtf8(value).c_str(), 1)
                                        : unsetenv(utf8Name.c_str());
    if (result != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

DWORD ExpandEnvironmentStringsW(const WCHAR* source, WCHAR* destination, DWORD size) {
    if (source == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string result;
    bool fits;
    {
        std::lock_guard lock(EnvironmentMutex());
        fits = Expand(source, &result);
    }
    if (!fits) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const DWORD needed = static_cast<DWORD>(result.size()) + 1;
    if (destination != nullptr && size >= needed) {
        result.copy(destination, result.size());
        destination[result.size()] = 0;
    }
    return needed;
}
