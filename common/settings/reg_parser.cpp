#include "common/settings/reg_parser.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/util/environment_text.h"
#include "platform/base/guid_text.h"
#include "platform/text/number_parse.h"

namespace {

constexpr const WCHAR* kRootNames[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_CONFIG",
                                       u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE", u"HKEY_USERS"};

HKEY RootOfName(std::u16string_view name) {
    const HKEY roots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_CONFIG, HKEY_CURRENT_USER,
                          HKEY_LOCAL_MACHINE, HKEY_USERS};
    for (std::size_t i = 0; i < std::size(kRootNames); ++i) {
        if (name == kRootNames[i]) {
            return roots[i];
        }
    }
    return nullptr;
}

CString WithSuffix(const WCHAR* name, const WCHAR* suffix) {
    return CString(name) + suffix;
}

bool IsText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// A REG_SZ, or a REG_EXPAND_SZ expanded, up to its first NUL; false when there is none.
bool ReadTextValue(HKEY key, const WCHAR* name, CString& text) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        !IsText(type)) {
        return false;
    }
    // Room for every byte and a NUL, also for an odd size or a text stored without its NUL.
    std::u16string buffer(size / 2 + 1, u'\0');
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &size) != ERROR_SUCCESS ||
        !IsText(type)) {
        return false;  // changed by someone else in between
    }
    // size / 2 characters, ending at the first NUL.
    std::u16string_view units(buffer.data(), size / 2);
    const CString stored(units.substr(0, units.find(u'\0')));
    if (type == REG_SZ) {
        text = stored;
        return true;
    }
    return ExpandEnvironmentText(stored, text);
}

// Reads a REG_DWORD of 4 or a REG_QWORD of 8 bytes.
template <class T>
bool ReadFixedValue(HKEY key, const WCHAR* name, DWORD wantedType, T* value) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != wantedType || size != sizeof(T)) {
        return false;
    }
    T data{};
    size = sizeof data;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
            ERROR_SUCCESS ||
        type != wantedType || size != sizeof data) {
        return false;
    }
    *value = data;
    return true;
}

}  // namespace

class CJXRegParser::ValueKey {
public:
    ValueKey(CJXRegParser& store, const WCHAR* valueName) {
        result = store.OpenValueKey(valueName, &subkey_, name);
        key = subkey_ != nullptr ? subkey_ : store.m_hKey;
    }
    ~ValueKey() {
        if (subkey_ != nullptr) {
            RegCloseKey(subkey_);
        }
    }
    ValueKey(const ValueKey&) = delete;
    ValueKey& operator=(const ValueKey&) = delete;

    HRESULT result;
    CString name;
    // The subkey, or the store's own key.
    HKEY key;

private:
    HKEY subkey_ = nullptr;
};

CJXRegParser::CJXRegParser() = default;

CJXRegParser::CJXRegParser(HKEY root, const WCHAR* path, HRESULT* result, REGSAM access) {
    const HRESULT hr = Open(root, path, access);
    if (result != nullptr) {
        *result = hr;
    }
}

CJXRegParser::~CJXRegParser() {
    if (m_hKey != nullptr) {
        RegFlushKey(m_hKey);
        RegCloseKey(m_hKey);
    }
}

HRESULT CJXRegParser::Open(HKEY root, const WCHAR* path, REGSAM access) {
    if (m_hKey != nullptr) {
        return E_UNEXPECTED;
    }
    std::u16string subPath = path != nullptr ? path : u"";
    if (root == nullptr && path != nullptr) {
        const std::size_t slash = subPath.find(u'\\');
        root = RootOfName(std::u16string_view(subPath).substr(0, slash));
        if (root != nullptr) {
            subPath = slash == subPath.npos ? u"" : subPath.substr(slash + 1);
        }
    }
    HKEY key = nullptr;
    const LSTATUS error =
        RegCreateKeyExW(root, path != nullptr ? subPath.c_str() : nullptr, 0, nullptr,
                        REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    if (error != ERROR_SUCCESS) {
        return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
    }
    if (key == nullptr) {
        return E_FAIL;
    }
    m_hKey = key;
    return S_OK;
}

HRESULT CJXRegParser::OpenValueKey(const WCHAR* name, HKEY* subkey, CString& valueName) {
    if (m_hKey == nullptr) {
        return E_UNEXPECTED;
    }
    if (name == nullptr || subkey == nullptr) {
        return E_POINTER;
    }
    const std::u16string_view text(name);
    const std::size_t slash = text.rfind(u'\\');
    if (slash == text.npos) {
        *subkey = nullptr;
        valueName = name;
        return S_OK;
    }
    const std::u16string path(text.substr(0, slash));
    HKEY key = nullptr;
    const LSTATUS error = RegCreateKeyExW(m_hKey, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                          KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (error != ERROR_SUCCESS) {
        return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
    }
    *subkey = key;
    valueName = CString(text.substr(slash + 1));
    return S_OK;
}

HRESULT CJXRegParser::SetValue(const WCHAR* name, DWORD type, const void* data, std::size_t size) {
    const ValueKey value(*this, name);
    if (FAILED(value.result)) {
        return value.result;
    }
    if (data == nullptr) {
        return E_POINTER;
    }
    if (size > std::numeric_limits<DWORD>::max()) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER);
    }
    const LSTATUS error = RegSetValueExW(value.key, value.name, 0, type,
                                         static_cast<const BYTE*>(data), static_cast<DWORD>(size));
    return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
}

HRESULT CJXRegParser::WriteDword(const WCHAR* name, DWORD value) {
    return SetValue(name, REG_DWORD, &value, sizeof value);
}

HRESULT CJXRegParser::WriteDword(const WCHAR* name, LONG value) {
    return WriteDword(name, static_cast<DWORD>(value));
}

HRESULT CJXRegParser::WriteQword(const WCHAR* name, ULONGLONG value) {
    return SetValue(name, REG_QWORD, &value, sizeof value);
}

HRESULT CJXRegParser::WriteQword(const WCHAR* name, LONGLONG value) {
    return WriteQword(name, static_cast<ULONGLONG>(value));
}

HRESULT CJXRegParser::WriteString(const WCHAR* name, const WCHAR* text) {
    const std::size_t size =
        text != nullptr ? (std::char_traits<WCHAR>::length(text) + 1) * sizeof(WCHAR) : 0;
    return SetValue(name, REG_SZ, text, size);
}

HRESULT CJXRegParser::WriteDouble(const WCHAR* name, double value) {
    CString text;
    text.Format(u"%.9e", value);
    return WriteString(name, text);
}

HRESULT CJXRegParser::WriteFloat(const WCHAR* name, float value) {
    return WriteDouble(name, static_cast<double>(value));
}

HRESULT CJXRegParser::WriteGuid(const WCHAR* name, REFGUID value) {
    WCHAR text[GUID_STRING_BUFFER];
    if (StringFromGUID2(value, text, GUID_STRING_BUFFER) == 0) {
        text[0] = 0;
    }
    return WriteString(name, text);
}

HRESULT CJXRegParser::WriteParts(const WCHAR* name,
                                 std::initializer_list<std::pair<const WCHAR*, LONG>> parts) {
    if (m_hKey == nullptr) {
        return E_UNEXPECTED;
    }
    if (name == nullptr) {
        return E_POINTER;
    }
    for (const auto& [suffix, part] : parts) {
        if (const HRESULT hr = WriteDword(WithSuffix(name, suffix), part); FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

HRESULT CJXRegParser::WriteSize(const WCHAR* name, const SIZE& value) {
    return WriteParts(name, {{u"CX", value.cx}, {u"CY", value.cy}});
}

HRESULT CJXRegParser::WritePoint(const WCHAR* name, const POINT& value) {
    return WriteParts(name, {{u"X", value.x}, {u"Y", value.y}});
}

HRESULT CJXRegParser::WriteRect(const WCHAR* name, const RECT& value) {
    return WriteParts(name, {{u"Left", value.left},
                             {u"Top", value.top},
                             {u"Right", value.right},
                             {u"Bottom", value.bottom}});
}

HRESULT CJXRegParser::WriteWindowPlacement(const WCHAR* name, const WINDOWPLACEMENT& value) {
    if (m_hKey == nullptr) {
        return E_UNEXPECTED;
    }
    if (name == nullptr) {
        return E_POINTER;
    }
    HRESULT hr = WriteDword(WithSuffix(name, u"Flags"), static_cast<DWORD>(value.flags));
    if (SUCCEEDED(hr)) {
        hr = WriteRect(WithSuffix(name, u"NormalPos"), value.rcNormalPosition);
    }
    if (SUCCEEDED(hr)) {
        hr = WriteDword(WithSuffix(name, u"ShowCmd"), static_cast<DWORD>(value.showCmd));
    }
    if (SUCCEEDED(hr)) {
        hr = WritePoint(WithSuffix(name, u"MaxPos"), value.ptMaxPosition);
    }
    if (SUCCEEDED(hr)) {
        hr = WritePoint(WithSuffix(name, u"MinPos"), value.ptMinPosition);
    }
    return FAILED(hr) ? hr : S_OK;
}

template <class T>
HRESULT CJXRegParser::ReadFixedRaw(const WCHAR* name, DWORD type, T* value, T defaultValue) {
    if (m_hKey == nullptr) {
        return E_UNEXPECTED;
    }
    if (value == nullptr) {
        return E_POINTER;
    }
    const ValueKey key(*this, name);
    if (FAILED(key.result)) {
        return key.result;
    }
    if (ReadFixedValue(key.key, key.name, type, value)) {
        return S_OK;
    }
    *value = defaultValue;
    return S_FALSE;
}

HRESULT CJXRegParser::ReadDwordRaw(const WCHAR* name, DWORD* value, DWORD defaultValue) {
    return ReadFixedRaw(name, REG_DWORD, value, defaultValue);
}

HRESULT CJXRegParser::ReadQwordRaw(const WCHAR* name, ULONGLONG* value, ULONGLONG defaultValue) {
    return ReadFixedRaw(name, REG_QWORD, value, defaultValue);
}

HRESULT CJXRegParser::ReadDword(const WCHAR* name, LONG* value, LONG defaultValue) {
    if (m_hKey == nullptr) {
        return E_UNEXPECTED;
    }
    if (value == nullptr) {
        return E_POINTER;
    }
    DWORD raw = 0;
    const HRESULT hr = ReadDwordRaw(name, &raw, static_cast<DWORD>(defaultValue));
    if (hr == S_OK || hr == S_FALSE) {
        *value = static_cast<LONG>(raw);
    }
    return hr;
}

HRESULT CJXRegParser::ReadQword(const WCHAR* name, LONGLONG* value, LONGLONG defaultValue) {
    if (m_hKey == nullptr) {
        return E_UNEXPECTED;
    }
    if (value == nullptr) {
        return E_POINTER;
    }
    ULONGLONG raw = 0;
    const HRESULT hr = ReadQwordRaw(name, &raw, static_cast<ULONGLONG>(defaultValue));
    if (hr == S_OK || hr == S_FALSE) {
        *value = static_cast<LONGLONG>(raw);
    }
    return hr;
}

HRESULT CJXRegParser::ReadString(const WCHAR* name, CString& text, const WCHAR* defaultText) {
    const ValueKey key(*this, name);
    if (FAILED(key.result)) {
        return key.result;
    }
    if (ReadTextValue(key.key, key.name, text)) {
        return S_OK;
    }
    text = defaultText != nullptr ? defaultText : u"";
    return S_FALSE;
}

HRESULT CJXRegParser::ReadBstr(const WCHAR* name, BSTR* value, const WCHAR* defaultText) {
    if (value == nullptr) {
        return E_POINTER;
    }
    CString text;
    const HRESULT hr = ReadString(name, text, defaultText);
    if (hr != S_OK && hr != S_FALSE) {
        return hr;
    }
    const BSTR copy = SysAllocStringLen(text, static_cast<UINT>(text.GetLength()));
    if (copy == nullptr) {
        throw std::bad_alloc();
    }
    *value = copy;
    return S_OK;
}

HRESULT CJXRegParser::ReadGuid(const WCHAR* name, GUID* value, REFGUID defaultValue) {
    if (m_hKey == nullptr) {
        return E_UNEXPECTED;
    }
    if (value == nullptr) {
        return E_POINTER;
    }
    CString text;
    const HRESULT hr = ReadString(name, text, u"");
    if (hr != S_OK) {
        *value = defaultValue;
    } else if (FAILED(IIDFromString(text, value))) {
        *value = GUID_NULL;
    }
    return hr;
}

HRESULT CJXRegParser::ReadDouble(const WCHAR* name, double* value, double defaultValue) {
    if (m_hKey == nullptr) {
        return E_UNEXPECTED;
    }
    if (value == nullptr) {
        return E_POINTER;
    }
    CString text;
    const HRESULT hr = ReadString(name, text, u"");
    *value = hr == S_OK ? ParseDouble(text.str()) : defaultValue;
    return hr;
}

HRESULT CJXRegParser::ReadFloat(const WCHAR* name, float* value, float defaultValue) {
    if (m_hKey == nullptr) {
        return E_UNEXPECTED;
    }
    if (value == nullptr) {
        return E_POINTER;
    }
    CString text;
    const HRESULT hr = ReadString(name, text, u"");
    *value = hr == S_OK ? ParseFloat(text.str()) : defaultValue;
    return hr;
}

HRESULT CJXRegParser::ReadParts(const WCHAR* name,
                                std::initializer_list<std::pair<const WCHAR*, LONG*>> parts) {
    if (m_hKey == nullptr) {
        return E_UNEXPECTED;
    }
    if (name == nullptr) {
        return E_POINTER;
    }
    for (const auto& [suffix, part] : parts) {
        if (const HRESULT hr = ReadDword(WithSuffix(name, suffix), part, 0); hr != S_OK) {
            return hr;
        }
    }
    return S_OK;
}

HRESULT CJXRegParser::ReadSize(const WCHAR* name, SIZE* value) {
    return value == nullptr ? (m_hKey == nullptr ? E_UNEXPECTED : E_POINTER)
                            : ReadParts(name, {{u"CX", &value->cx}, {u"CY", &value->cy}});
}

HRESULT CJXRegParser::ReadPoint(const WCHAR* name, POINT* value) {
    return value == nullptr ? (m_hKey == nullptr ? E_UNEXPECTED : E_POINTER)
                            : ReadParts(name, {{u"X", &value->x}, {u"Y", &value->y}});
}

HRESULT CJXRegParser::ReadRect(const WCHAR* name, RECT* value) {
    return value == nullptr ? (m_hKey == nullptr ? E_UNEXPECTED : E_POINTER)
                            : ReadParts(name, {{u"Left", &value->left},
                                               {u"Top", &value->top},
                                               {u"Right", &value->right},
                                               {u"Bottom", &value->bottom}});
}

HRESULT CJXRegParser::ReadWindowPlacement(const WCHAR* name, WINDOWPLACEMENT* value) {
    if (m_hKey == nullptr) {
        return E_UNEXPECTED;
    }
    if (name == nullptr || value == nullptr) {
        return E_POINTER;
    }
    HRESULT hr = ReadDwordRaw(WithSuffix(name, u"Flags"), &value->flags, 0);
    if (hr == S_OK) {
        hr = ReadRect(WithSuffix(name, u"NormalPos"), &value->rcNormalPosition);
    }
    if (hr == S_OK) {
        hr = ReadDwordRaw(WithSuffix(name, u"ShowCmd"), &value->showCmd, 0);
    }
    if (hr == S_OK) {
        hr = ReadPoint(WithSuffix(name, u"MaxPos"), &value->ptMaxPosition);
    }
    if (hr == S_OK) {
        hr = ReadPoint(WithSuffix(name, u"MinPos"), &value->ptMinPosition);
    }
    return hr;
}

HRESULT CJXRegParser::EnumValues(const WCHAR* path, std::map<CString, CString>& values) {
    const ValueKey key(*this, path);
    if (FAILED(key.result)) {
        return key.result;
    }
    DWORD count = 0;
    DWORD largestData = 0;
    if (RegQueryInfoKeyW(key.key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                         nullptr, &largestData, nullptr, nullptr) != ERROR_SUCCESS) {
        return key.result;
    }
    // The name buffer holds the longest name the registry allows and its NUL.
    std::u16string name(kMaxValueNameLength + 1, u'\0');
    std::vector<BYTE> data(std::max<DWORD>(largestData, sizeof(WCHAR)));
    for (DWORD i = 0; i < count; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumValueW(key.key, i, name.data(), &nameLength, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS) {
            continue;
        }
        DWORD size = static_cast<DWORD>(data.size());
        if (RegQueryValueExW(key.key, name.c_str(), nullptr, nullptr, data.data(), &size) !=
            ERROR_SUCCESS) {
            continue;
        }
        std::u16string text(size / sizeof(WCHAR), u'\0');
        std::memcpy(text.data(), data.data(), text.size() * sizeof(WCHAR));
        values[CString(name.c_str())] = CString(text.c_str());
    }
    return key.result;
}

HRESULT CJXRegParser::DeleteValue(const WCHAR* name) {
    const ValueKey key(*this, name);
    if (FAILED(key.result)) {
        return key.result;
    }
    return HRESULT_FROM_WIN32(static_cast<DWORD>(RegDeleteValueW(key.key, key.name)));
}
