#include "app/instance_identity.h"

#include "platform/base/guid_text.h"
#include "platform/base/hresult.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_mem.h"
#include "platform/com/variant.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/device_moniker.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/named_mutex.h"

namespace haldor::app {

namespace {

constexpr const WCHAR* kMutexPrefix = u"Ostrel-90D10E4A-2A3F-4ba7-A1A5-96B163C65EAD-";

// The device one of our earlier runs registered for instance `number`: its friendly name
// begins with "Haldor" and its display name carries the static-source tag of that number
// (not at its very start, where a real moniker has its prefix).
bool IsOurStaticSourceDevice(IMoniker& moniker, const CString& tag) {
    ComPtr<IPropertyBag> properties;
    if (FAILED(moniker.BindToStorage(nullptr, nullptr, IPropertyBag::iid.value,
                                     reinterpret_cast<void**>(properties.GetAddressOf())))) {
        return false;
    }
    VARIANT friendlyName;
    VariantInit(&friendlyName);
    const bool ours = SUCCEEDED(properties->Read(u"FriendlyName", &friendlyName, nullptr)) &&
                      friendlyName.vt == VT_BSTR && friendlyName.bstrVal != nullptr &&
                      CString(friendlyName.bstrVal).Left(6) == u"Haldor";
    VariantClear(&friendlyName);
    if (!ours) {
        return false;
    }
    LPOLESTR displayName = nullptr;
    if (FAILED(moniker.GetDisplayName(nullptr, nullptr, &displayName)) || displayName == nullptr) {
        return false;
    }
    const bool tagged = CString(displayName).Find(tag.GetString()) > 0;
    CoTaskMemFree(displayName);
    return tagged;
}

bool HasStaticSourceDevice(UINT number) {
    ComPtr<ICreateDevEnum> devices;
    ComPtr<IEnumMoniker> monikers;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_ALL,
                                ICreateDevEnum::iid.value,
                                reinterpret_cast<void**>(devices.GetAddressOf()))) ||
        devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.GetAddressOf(),
                                       0) != S_OK ||
        monikers == nullptr) {
        return false;
    }
    CString tag;
    tag.Format(u"{JXForkProc}_Haldor_%d_staticsource_VIDEO", static_cast<INT>(number));
    ComPtr<IMoniker> moniker;
    while (monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
        if (moniker != nullptr && IsOurStaticSourceDevice(*moniker, tag)) {
            return true;
        }
    }
    return false;
}

}  // namespace

InstanceMutex::~InstanceMutex() {
    Close();
}

HRESULT InstanceMutex::Claim(const CString& customChannel) {
    Close();
    DWORD lastError = ERROR_SUCCESS;
    for (UINT number = 1; number <= kMaxInstanceNumber; ++number) {
        const CString name = InstanceMutexName(customChannel, number);
        HANDLE handle = CreateMutexW(nullptr, TRUE, name.GetString());
        lastError = GetLastError();
        if (handle == nullptr) {
            continue;
        }
        if (lastError == ERROR_ALREADY_EXISTS || lastError == ERROR_ACCESS_DENIED) {
            // Not ours: the handle names another instance's mutex, which we never owned.
            CloseHandle(handle);
            continue;
        }
        m_handle = handle;
        m_number = number;
        m_name = name;
        m_owned = true;
        return S_OK;
    }
    return HRESULT_FROM_WIN32(lastError != ERROR_SUCCESS ? lastError : ERROR_ALREADY_EXISTS);
}

void InstanceMutex::Release() {
    if (m_owned) {
        ReleaseMutex(m_handle);
        m_owned = false;
    }
}

void InstanceMutex::Close() {
    Release();
    if (m_handle != nullptr) {
        CloseHandle(m_handle);
        m_handle = nullptr;
    }
    m_number = 0;
    m_name.Empty();
}

CString InstanceMutexName(const CString& customChannel, UINT number) {
    CString name;
    if (customChannel.IsEmpty()) {
        name.Format(u"%sHaldor-%d", kMutexPrefix, static_cast<INT>(number));
    } else {
        name.Format(u"%sHaldorCustom-%s-%d", kMutexPrefix, customChannel.GetString(),
                    static_cast<INT>(number));
    }
    return name;
}

CString VirtualCameraChannelName(const CString& customChannel, UINT number,
                                 BOOL& registrationPending) {
    CString name;
    registrationPending = 0;
    if (!customChannel.IsEmpty()) {
        if (number == 1) {
            name.Format(u"HaldorCustom_%s", customChannel.GetString());
        } else {
            name.Format(u"HaldorCustom_%s_%d", customChannel.GetString(), static_cast<INT>(number));
        }
        return name;
    }
    if (HasStaticSourceDevice(number)) {
        name.Format(u"Haldor_%d_%s", static_cast<INT>(number), u"staticsource");
        return name;
    }
    GUID id{};
    const HRESULT made = UuidCreate(&id);
    const CString unique(made == S_OK ? UuidToStringW(id) : std::u16string());
    name.Format(u"Haldor_%d_%s", static_cast<INT>(number), unique.GetString());
    registrationPending = 1;
    return name;
}

CString MakeAudioProxyName() {
    GUID id{};
    WCHAR text[GUID_STRING_BUFFER] = {};
    if (CoCreateGuid(&id) != S_OK || StringFromGUID2(id, text, GUID_STRING_BUFFER) == 0) {
        return CString();
    }
    CString bare(text);
    bare.TrimRight(u"{}");
    bare.TrimLeft(u"{}");
    CString name;
    name.Format(u"Zorvic_AudioProxy_%s", bare.GetString());
    return name;
}

}  // namespace haldor::app
