#include "devices/media_enum.h"

#include <algorithm>
#include <string_view>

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
    if (SUCCEEDED(entry.ReadStringProperty(u"FriendlyName", entry.name))) {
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

CJXMediaEnum::CJXMediaEnum(REFGUID wanted, HRESULT* result) : CJXMediaEnum() {
    const HRESULT hr = Enumerate(wanted);
    if (result != nullptr) {
        *result = hr;
    }
}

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
    Sort();
}

void CJXMediaEnum::Sort() {
    std::stable_sort(devices.begin(), devices.end(),
                     [](const CJXMediaEnumDev& a, const CJXMediaEnumDev& b) {
                         return a.upperName.str() < b.upperName.str();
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

CJXMediaEnumDev& CJXMediaEnum::GetAt(std::size_t index) {
    return index < devices.size() ? devices[index] : empty;
}

std::size_t CJXMediaEnum::CountByName(const WCHAR* name) const {
    if (name == nullptr || *name == u'\0') {
        return devices.size();
    }
    const std::u16string_view wanted(name);
    return static_cast<std::size_t>(std::count_if(
        devices.begin(), devices.end(),
        [wanted](const CJXMediaEnumDev& entry) { return entry.name.str() == wanted; }));
}

CJXMediaEnumDev& CJXMediaEnum::FindByMoniker(const WCHAR* displayName) {
    // No text finds nothing, so a device whose display name could not be read is never found.
    if (displayName == nullptr || *displayName == u'\0') {
        return empty;
    }
    CString wanted(displayName);
    wanted.MakeUpper();
    for (CJXMediaEnumDev& entry : devices) {
        CString upper = entry.disp;
        upper.MakeUpper();
        if (upper == wanted) {
            return entry;
        }
    }
    return empty;
}

CJXMediaEnumDev& CJXMediaEnum::FindByUIntProperty(const WCHAR* propertyName, DWORD value) {
    for (CJXMediaEnumDev& entry : devices) {
        DWORD held = 0;
        if (SUCCEEDED(entry.ReadUIntProperty(propertyName, held)) && held == value) {
            return entry;
        }
    }
    return empty;
}

bool CJXMediaEnum::WriteDeviceList(CXMLSerializeNode& node) {
    if (node.loading) {
        devices.clear();
    }
    return node.ExchangeList(u"dev", devices);
}

CJXMediaEnumVSrc::CJXMediaEnumVSrc(HRESULT* result)
    : CJXMediaEnum(CLSID_VideoInputDeviceCategory, result) {}

CJXMediaEnumASrc::CJXMediaEnumASrc(HRESULT* result)
    : CJXMediaEnum(CLSID_AudioInputDeviceCategory, result) {}

CJXMediaEnumDev& CJXMediaEnumASrc::FindByWaveInId(DWORD waveInId) {
    return FindByUIntProperty(u"WaveInId", waveInId);
}

CJXMediaEnumAEnc::CJXMediaEnumAEnc(HRESULT* result)
    : CJXMediaEnum(CLSID_AudioCompressorCategory, result) {}
