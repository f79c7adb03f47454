#include "devices/media_enum.h"

#include <algorithm>

#include "platform/com/class_table.h"
#include "platform/com/task_mem.h"

namespace {

// An entry of one enumerated device: its friendly name (control characters blanked, so that a
// name shows on one line) and display name. A device whose name cannot be read keeps an empty
// one but is listed.
CJXMediaEnumDev MakeEntry(IMoniker* moniker, const ComPtr<CJXMediaEnumCtx>& context) {
    CJXMediaEnumDev entry;
    entry.moniker = moniker;
    entry.context = context;
    if (SUCCEEDED(entry.ReadTextProperty(u"FriendlyName", entry.name))) {
        for (int i = 0; i < entry.name.GetLength(); ++i) {
            if (entry.name[i] >= 1 && entry.name[i] <= 31) {
                entry.name.SetAt(i, u' ');
            }
        }
        entry.upperName = entry.name;
        entry.upperName.MakeUpper();
    }
    LPOLESTR displayName = nullptr;
    if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &displayName)) &&
        displayName != nullptr) {
        entry.disp = displayName;
    }
    CoTaskMemFree(displayName);
    return entry;
}

}  // namespace

CJXMediaEnum::CJXMediaEnum() : context(new CJXMediaEnumCtx) {}

HRESULT CJXMediaEnum::Enumerate(REFGUID wanted) {
    if (filled) {
        return E_UNEXPECTED;
    }
    filled = true;
    category = wanted;
    ComPtr<ICreateDevEnum> systemDevices;
    HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                  ICreateDevEnum::iid.value,
                                  reinterpret_cast<void**>(systemDevices.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IEnumMoniker> monikers;
    hr = systemDevices->CreateClassEnumerator(wanted, monikers.GetAddressOf(), 0);
    if (hr != S_OK || monikers == nullptr) {
        return hr != S_OK ? hr : E_POINTER;
    }
    Fill(*monikers);
    return S_OK;
}

HRESULT CJXMediaEnum::EnumerateMonikers(IEnumMoniker* monikers) {
    if (filled) {
        return E_UNEXPECTED;
    }
    if (monikers == nullptr) {
        return E_POINTER;
    }
    filled = true;
    category = GUID_NULL;
    Fill(*monikers);
    return S_OK;
}

void CJXMediaEnum::Fill(IEnumMoniker& monikers) {
    monikers.Reset();
    ComPtr<IMoniker> moniker;
    while (devices.size() < kMaxDevices &&
           monikers.Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
        if (moniker != nullptr) {
            devices.push_back(MakeEntry(moniker.Get(), context));
        }
    }
    // Stable, so that devices of one name keep the system's order.
    devices.sort([](const CJXMediaEnumDev& a, const CJXMediaEnumDev& b) {
        return std::u16string_view(a.upperName.GetString(), a.upperName.GetLength()) <
               std::u16string_view(b.upperName.GetString(), b.upperName.GetLength());
    });
}

HRESULT CJXMediaEnum::AddDevice(const CString& name, const CString& displayName) {
    if (devices.size() >= kMaxDevices) {
        return E_OUTOFMEMORY;
    }
    CJXMediaEnumDev& entry = devices.emplace_back(name, displayName);
    entry.context = context;
    return S_OK;
}

CJXMediaEnumAEnc::CJXMediaEnumAEnc(HRESULT* result) {
    const HRESULT hr = Enumerate(CLSID_AudioCompressorCategory);
    if (result != nullptr) {
        *result = hr;
    }
}
