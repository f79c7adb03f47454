#include "special/tobii_cb.h"

#include "app/main_dialog.h"
#include "app/member_factory.h"
#include "platform/kernel/events.h"
#include "platform/text/number_parse.h"

CTobiiCB::CTobiiCB() : m_breakEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CTobiiCB::~CTobiiCB() {
    if (m_breakEvent != nullptr) {
        CloseHandle(m_breakEvent);
    }
}

HRESULT CTobiiCB::Callback(const WCHAR* function, const WCHAR* const* texts, UINT count) {
    if (function == nullptr || texts == nullptr) {
        return S_OK;
    }
    const std::u16string_view name(function);
    if (name == u"TobiiGazePointEvent" && count > 2 && texts[1] != nullptr && texts[2] != nullptr) {
        StoreGazePoint(texts[1], texts[2]);
    } else if (name == u"TobiiRegisterEvents" && count == 1 && texts[0] != nullptr) {
        CAutoLock lock(&m_lock);
        m_registrationToken = texts[0];
    } else if (name == u"TobiiDeviceStateEvent" && count == 1 && texts[0] != nullptr) {
        StoreDeviceState(texts[0]);
    }
    return S_OK;
}

void CTobiiCB::SetOwner(CHaldorDlg* owner) {
    CAutoLock lock(&m_lock);
    m_owner = owner;
}

void CTobiiCB::StoreGazePoint(const WCHAR* x, const WCHAR* y) {
    CAutoLock ownerLock(&m_lock);
    if (m_owner == nullptr) {
        return;
    }
    // The record packs the point as the render thread unpacks it: x low, y high, each as its
    // 32-bit two's complement.
    const UINT64 low = static_cast<ULONG>(ParseLong(x, 10));
    const UINT64 high = static_cast<ULONG>(ParseLong(y, 10));
    CHaldorDlg::EyeTrackerRecord& record = m_owner->m_eyeTracker;
    CAutoLock lock(&record.lock);
    record.position = (high << 32) | low;
    record.positionChanged = 1;
}

void CTobiiCB::StoreDeviceState(const WCHAR* state) {
    CAutoLock ownerLock(&m_lock);
    if (m_owner == nullptr) {
        return;
    }
    CHaldorDlg::EyeTrackerRecord& record = m_owner->m_eyeTracker;
    CAutoLock lock(&record.lock);
    record.status = state;
    record.enabled = 1;
}

HRESULT CTobiiCB::IsValid(UINT_PTR* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = reinterpret_cast<UINT_PTR>(m_breakEvent);
    return S_OK;
}

HRESULT CTobiiCB::IsSameContext(IUnknown* other) {
    if (other == nullptr) {
        return E_POINTER;
    }
    IZorvicScriptDllTobiiCBInternal* internal = nullptr;
    if (FAILED(other->QueryInterface(uuidof<IZorvicScriptDllTobiiCBInternal>(),
                                     reinterpret_cast<void**>(&internal)))) {
        return E_FAIL;
    }
    const HRESULT same = internal->IsSameObject(this);
    internal->Release();
    return same;
}

HRESULT CTobiiCB::IsSameObject(const void* object) {
    return object == this ? S_OK : E_FAIL;
}

CString CTobiiCB::RegistrationToken() {
    CAutoLock lock(&m_lock);
    return m_registrationToken;
}

void CTobiiCB::ClearRegistration() {
    CAutoLock ownerLock(&m_lock);
    m_registrationToken.Empty();
    if (m_owner == nullptr) {
        return;
    }
    CHaldorDlg::EyeTrackerRecord& record = m_owner->m_eyeTracker;
    CAutoLock lock(&record.lock);
    record.position = 0;
    record.positionChanged = 0;
    record.status.Empty();
    record.enabled = 0;
}

HRESULT CreateTobiiCB(CTobiiCB** slot) {
    return CreateMemberObject<CTobiiCB>(slot);
}
