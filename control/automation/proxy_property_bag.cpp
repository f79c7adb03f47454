#include "control/automation/proxy_property_bag.h"

#include "app/haldor_app.h"
#include "app/script_dll_property_bag_factory.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"

CHaldorProxyPropertyBag::~CHaldorProxyPropertyBag() {
    if (m_changeEvent != nullptr) {
        CloseHandle(m_changeEvent);
    }
}

HRESULT CHaldorProxyPropertyBag::GetDocumentXml(BSTR* xml) {
    CAutoLock lock(&m_lock);
    return m_document.GetXml(xml);
}

HRESULT CHaldorProxyPropertyBag::LoadDocument(const WCHAR* xml) {
    CAutoLock lock(&m_lock);
    return m_document.Load(xml, false);
}

void CHaldorProxyPropertyBag::ReplaceChangeEvent(HANDLE event) {
    CAutoLock lock(&m_lock);
    if (m_changeEvent != nullptr) {
        CloseHandle(m_changeEvent);
    }
    m_changeEvent = event;
}

void CHaldorProxyPropertyBag::SetFolder(const WCHAR* folder) {
    CAutoLock lock(&m_lock);
    m_folder = folder;
}

void CHaldorProxyPropertyBag::SetModulePath(const WCHAR* modulePath) {
    CAutoLock lock(&m_lock);
    m_modulePath = modulePath;
}

void CHaldorProxyPropertyBag::LoadAppConfiguration(const WCHAR* configuration) {
    CString baseFolder;
    {
        CAutoLock lock(&m_lock);
        m_appConfiguration = configuration;
        baseFolder = m_folder;
    }
    if (CHaldorApp* app = CHaldorApp::Running()) {
        (void)app->m_appXml.Load(baseFolder, CString(configuration), false);
    }
}

void CHaldorProxyPropertyBag::OnChangeCompleted() {
    if (m_changeEvent != nullptr) {
        SetEvent(m_changeEvent);
    }
}

HRESULT CreateProxyPropertyBag(CHaldorProxyPropertyBag** bag) {
    const HRESULT hr = haldor::app::CreatePropertyBag(bag);
    if (FAILED(hr)) {
        return hr;
    }
    if (const CHaldorApp* app = CHaldorApp::Running()) {
        (*bag)->SetPaths(app->m_moduleFolder.GetString(), app->m_modulePath.GetString(),
                         app->m_appConfigTexts.configuration.GetString());
    }
    return S_OK;
}
