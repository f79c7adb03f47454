#include "app/haldor_module.h"

#include <utility>

#include "app/server_registration.h"
#include "platform/com/class_table.h"

CHaldorModule::CHaldorModule(std::u16string modulePath, std::vector<ServerClassEntry> objectMap)
    : m_modulePath(std::move(modulePath)), m_objectMap(std::move(objectMap)) {}

HRESULT CHaldorModule::RegisterClassObjects(DWORD context, DWORD flags) {
    HRESULT hr = S_FALSE;
    for (ServerClassEntry& entry : m_objectMap) {
        IUnknown* classObject = nullptr;
        hr = entry.getClassObject ? entry.getClassObject(&classObject) : E_UNEXPECTED;
        if (SUCCEEDED(hr)) {
            // The registration holds its own reference; the local one goes at once.
            hr = CoRegisterClassObject(entry.clsid, classObject, context, flags, &entry.cookie);
            if (classObject != nullptr) {
                classObject->Release();
            }
        }
        if (FAILED(hr)) {
            break;
        }
    }
    return hr;
}

HRESULT CHaldorModule::RevokeClassObjects() {
    for (ServerClassEntry& entry : m_objectMap) {
        if (entry.cookie == 0) {
            continue;
        }
        if (const HRESULT hr = CoRevokeClassObject(entry.cookie); FAILED(hr)) {
            return hr;
        }
        entry.cookie = 0;
    }
    return S_OK;
}

HRESULT CHaldorModule::UpdateRegistryAppId(bool registering) {
    return haldor::app::UpdateAppIdRegistration(registering);
}

HRESULT CHaldorModule::RegisterServer() {
    for (const ServerClassEntry& entry : m_objectMap) {
        if (const HRESULT hr = entry.updateRegistry(true, m_modulePath); FAILED(hr)) {
            return hr;
        }
    }
    return haldor::app::UpdateTypeLibraryRegistration(true, m_modulePath);
}

HRESULT CHaldorModule::UnregisterServer() {
    for (const ServerClassEntry& entry : m_objectMap) {
        if (const HRESULT hr = entry.updateRegistry(false, m_modulePath); FAILED(hr)) {
            return hr;
        }
    }
    return haldor::app::UpdateTypeLibraryRegistration(false, m_modulePath);
}

ServerClassEntry AutomationClassEntry(std::function<HRESULT(IUnknown**)> getClassObject) {
    return {haldor::app::kHaldorClassId, std::move(getClassObject),
            &haldor::app::UpdateAutomationClassRegistration};
}

HRESULT AppRegister(CHaldorModule& module) {
    if (const HRESULT hr = module.UpdateRegistryAppId(true); FAILED(hr)) {
        return hr;
    }
    return module.RegisterServer();
}

HRESULT AppUnregister(CHaldorModule& module) {
    if (const HRESULT hr = module.UpdateRegistryAppId(false); FAILED(hr)) {
        return hr;
    }
    return module.UnregisterServer();
}
