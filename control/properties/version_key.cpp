// Group 13: the program version, readable at every trust level and never written.
#include "control/properties/version_key.h"

#include "control/properties/key_groups.h"
#include "dialogs/version_info.h"

CString VersionKeyText(const CString& fileVersion) {
    CString text = fileVersion;
    text.Replace(u',', u'.');
    text.Remove(u' ');
    return text;
}

HRESULT DispatchVersionKey(CHaldorDlg&, PropertyCall& call) {
    if (call.key != u"version") {
        return E_NOTIMPL;
    }
    if (!call.read) {
        return E_NOTIMPL;
    }
    call.value = VersionKeyText(GetVersionInfoString(u"FileVersion"));
    return S_OK;
}
