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

namespace {

HRESULT VersionKey(CHaldorDlg&, PropertyCall& call) {
    call.value = VersionKeyText(GetVersionInfoString(nullptr, u"FileVersion"));
    return S_OK;
}

constexpr KeyRow kVersionRows[] = {
    {u"version", KeyMatch::kWhole, kAnyLevel, kNoDirection, VersionKey,
     u"the program's version, as a.b.c.d"},
};

}  // namespace

std::span<const KeyRow> VersionKeyRows() {
    return kVersionRows;
}

HRESULT DispatchVersionKey(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kVersionRows, dialog, call);
}
