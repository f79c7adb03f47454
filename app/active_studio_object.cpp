#include "app/active_studio_object.h"

#include "app/server_registration.h"
#include "control/automation/haldor_proxy.h"
#include "platform/automation/automation_server.h"

ActiveStudioObject::ActiveStudioObject() = default;

ActiveStudioObject::~ActiveStudioObject() {
    Withdraw();
}

HRESULT ActiveStudioObject::Publish(CHaldorDlg& dialog) {
    Withdraw();
    ComPtr<IHaldor> created;
    HRESULT hr = CreateHaldorProxy(nullptr, IHaldor::iid.value,
                                   reinterpret_cast<void**>(created.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<CHaldorProxy> object(static_cast<CHaldorProxy*>(created.Get()));
    object->AttachToDialog(dialog);
    hr = haldor::automation::RegisterActiveObject(haldor::app::kHaldorClassId, created.Get());
    if (FAILED(hr)) {
        object->DetachFromDialog();
        return hr;
    }
    m_object = object;
    return S_OK;
}

void ActiveStudioObject::Withdraw() {
    if (!m_object) {
        return;
    }
    haldor::automation::RevokeActiveObject(haldor::app::kHaldorClassId);
    m_object->DetachFromDialog();
    m_object = nullptr;
}
