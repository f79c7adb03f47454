#include "records/tracked_window_list.h"

#include "common/settings/reg_parser.h"
#include "platform/registry/registry.h"

namespace {

// The show command of a placement that has none stored: shown.
constexpr DWORD kDefaultShowCmd = 5;

constexpr const WCHAR* kRegistryValueName = u"wpconfig";

}  // namespace

bool CTrackHtmlWindow::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"showCmd", NODE_ATTRIBUTE, placement.showCmd, kDefaultShowCmd);
    node.ExchangeField(u"n_left", NODE_ATTRIBUTE, placement.rcNormalPosition.left, 0);
    node.ExchangeField(u"n_top", NODE_ATTRIBUTE, placement.rcNormalPosition.top, 0);
    node.ExchangeField(u"n_right", NODE_ATTRIBUTE, placement.rcNormalPosition.right, 0);
    node.ExchangeField(u"n_bottom", NODE_ATTRIBUTE, placement.rcNormalPosition.bottom, 0);
    return true;
}

bool CTrackHtmlWindowList::ExchangeXml(CXMLSerializeNode& node) {
    return node.ExchangeMap(u"window", windows);
}

void CTrackHtmlWindowList::UseFile(const CString& path) {
    CAutoLock hold(&lock);
    Save();
    windows.clear();
    file_path = path;
    registry_key.Empty();
    if (!file_path.IsEmpty()) {
        ReadDocument(file_path, true);
    }
}

void CTrackHtmlWindowList::UseRegistry(const CString& keyPath) {
    CAutoLock hold(&lock);
    Save();
    windows.clear();
    registry_key = keyPath;
    file_path.Empty();
    if (registry_key.IsEmpty()) {
        return;
    }
    HRESULT opened = S_OK;
    CJXRegParser store(HKEY_CURRENT_USER, registry_key, &opened, KEY_READ);
    CString text;
    if (SUCCEEDED(opened)) {
        store.ReadString(kRegistryValueName, text, u"");
    }
    ReadDocument(text, false);
}

HRESULT CTrackHtmlWindowList::Save() {
    CAutoLock hold(&lock);
    if (file_path.IsEmpty() && registry_key.IsEmpty()) {
        return S_FALSE;
    }
    CXMLSerializeNode root(false, 0);
    if (const HRESULT hr = root.NewDocument(); FAILED(hr)) {
        return hr;
    }
    CXMLSerializeNode config = root.GetChild(u"config", NODE_ELEMENT, true);
    ExchangeXml(config);
    HRESULT result = S_OK;
    if (!file_path.IsEmpty()) {
        result = root.SaveDocument(file_path);
    }
    if (!registry_key.IsEmpty()) {
        HRESULT hr = S_OK;
        CJXRegParser store(HKEY_CURRENT_USER, registry_key, &hr, KEY_WRITE);
        if (SUCCEEDED(hr)) {
            hr = store.WriteString(kRegistryValueName, root.GetDocumentXml());
        }
        if (SUCCEEDED(result)) {
            result = hr;
        }
    }
    return result;
}

void CTrackHtmlWindowList::ReadDocument(const CString& source, bool isFile) {
    CXMLSerializeNode root(true, 0);
    if (!root.LoadDocument(source, isFile)) {
        return;
    }
    CXMLSerializeNode config = root.GetChild(u"config", NODE_ELEMENT, true);
    if (config.node) {
        ExchangeXml(config);
    }
}
