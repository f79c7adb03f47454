#include "app/server_registration.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/base/guid_text.h"
#include "platform/registry/registry.h"

namespace haldor::app {
namespace {

constexpr const WCHAR* kClassName = u"Haldor Class";
constexpr const WCHAR* kProgId = u"Haldor.Haldor.1";
constexpr const WCHAR* kVersionIndependentProgId = u"Haldor.Haldor";
constexpr const WCHAR* kTypeLibraryName = u"HaldorLib";

// One key below HKEY_CLASSES_ROOT: its default text (none: no default value) and named texts.
struct KeyContent {
    std::u16string path;
    std::optional<std::u16string> defaultText;
    std::vector<std::pair<std::u16string, std::u16string>> values;
};

// A server command line: a path with blanks is quoted, so that nothing reads its first word
// ("/opt/my" of "/opt/my studio/Haldor.exe") as the program to start.
std::u16string ServerCommand(const std::u16string& modulePath) {
    if (modulePath.find(u' ') == std::u16string::npos) {
        return modulePath;
    }
    return u"\"" + modulePath + u"\"";
}

std::u16string Braced(REFGUID guid) {
    WCHAR text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

HRESULT SetText(HKEY key, const WCHAR* name, const std::u16string& text) {
    const LSTATUS error =
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
}

HRESULT WriteKey(const KeyContent& content) {
    HKEY key = nullptr;
    const LSTATUS error =
        RegCreateKeyExW(HKEY_CLASSES_ROOT, content.path.c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr);
    if (error != ERROR_SUCCESS) {
        return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
    }
    HRESULT hr = S_OK;
    if (content.defaultText) {
        hr = SetText(key, nullptr, *content.defaultText);
    }
    for (const auto& [name, text] : content.values) {
        if (SUCCEEDED(hr)) {
            hr = SetText(key, name.c_str(), text);
        }
    }
    RegCloseKey(key);
    return hr;
}

HRESULT WriteKeys(const std::vector<KeyContent>& keys) {
    for (const KeyContent& key : keys) {
        if (const HRESULT hr = WriteKey(key); FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

// A key that is already gone counts as removed.
HRESULT RemoveTree(const std::u16string& path) {
    const LSTATUS error = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
    if (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND) {
        return S_OK;
    }
    return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
}

// Removes every tree, also after a failure, and answers the first failure.
HRESULT RemoveTrees(const std::vector<std::u16string>& paths) {
    HRESULT first = S_OK;
    for (const std::u16string& path : paths) {
        if (const HRESULT hr = RemoveTree(path); FAILED(hr) && SUCCEEDED(first)) {
            first = hr;
        }
    }
    return first;
}

}  // namespace

HRESULT UpdateAppIdRegistration(bool registering) {
    const std::u16string appId = Braced(kHaldorAppId);
    const std::u16string appIdKey = u"AppID\\" + appId;
    const std::u16string executableKey = u"AppID\\Haldor.EXE";
    if (!registering) {
        return RemoveTrees({appIdKey, executableKey});
    }
    return WriteKeys(
        {{appIdKey, u"Haldor", {}}, {executableKey, std::nullopt, {{u"AppID", appId}}}});
}

HRESULT UpdateAutomationClassRegistration(bool registering, const std::u16string& modulePath) {
    const std::u16string classId = Braced(kHaldorClassId);
    const std::u16string classKey = u"CLSID\\" + classId;
    const std::u16string progIdKey = kProgId;
    const std::u16string independentKey = kVersionIndependentProgId;
    if (!registering) {
        return RemoveTrees({progIdKey, independentKey, classKey});
    }
    // The class key is rebuilt from nothing, so nothing of an older registration lingers in it.
    if (const HRESULT hr = RemoveTree(classKey); FAILED(hr)) {
        return hr;
    }
    return WriteKeys({
        {progIdKey, kClassName, {}},
        {progIdKey + u"\\CLSID", classId, {}},
        {independentKey, kClassName, {}},
        {independentKey + u"\\CLSID", classId, {}},
        {independentKey + u"\\CurVer", kProgId, {}},
        {classKey, kClassName, {}},
        {classKey + u"\\ProgID", kProgId, {}},
        {classKey + u"\\VersionIndependentProgID", kVersionIndependentProgId, {}},
        {classKey + u"\\Programmable", std::nullopt, {}},
        {classKey + u"\\LocalServer32", ServerCommand(modulePath), {}},
        {classKey + u"\\TypeLib", Braced(kHaldorTypeLibraryId), {}},
    });
}

HRESULT UpdateTypeLibraryRegistration(bool registering, const std::u16string& modulePath) {
    const std::u16string libraryKey = u"TypeLib\\" + Braced(kHaldorTypeLibraryId);
    if (!registering) {
        return RemoveTree(libraryKey);
    }
    return WriteKeys({
        {libraryKey + u"\\1.0", kTypeLibraryName, {}},
        {libraryKey + u"\\1.0\\0\\win32", modulePath, {}},
    });
}

}  // namespace haldor::app
