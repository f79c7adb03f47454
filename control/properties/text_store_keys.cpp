#include "control/properties/text_store_keys.h"

#include "app/main_dialog.h"
#include "control/properties/key_table.h"
#include "control/properties/text_store_rule.h"

namespace {

constexpr PropertyKey kVideoItemPropertyKey = u"videoitemprop:";
constexpr PropertyKey kProtectedPropertyKey = u"protectedprop:";

HRESULT AccessStore(LockedTextStore& store, PropertyKey prefix, PropertyCall& call) {
    const CString name(call.key.str().substr(prefix.size()));
    CAutoLock lock(&store.lock);
    return AccessStoredText(store.values, name, call.value, call.read, kHostTextStoreBounds);
}

HRESULT VideoItemPropertyKey(CHaldorDlg& dialog, PropertyCall& call) {
    return AccessStore(dialog.m_videoItemProperties, kVideoItemPropertyKey, call);
}

HRESULT ProtectedPropertyKey(CHaldorDlg& dialog, PropertyCall& call) {
    return AccessStore(dialog.m_protectedProperties, kProtectedPropertyKey, call);
}

constexpr KeyRow kTextStoreRows[] = {
    {kVideoItemPropertyKey, KeyMatch::kPrefix, kTrustFull, kTrustFull, VideoItemPropertyKey,
     u"videoitemprop:NAME: a text pages and plug-ins keep in the host"},
    {kProtectedPropertyKey, KeyMatch::kPrefix, kTrustFull, kTrustFull, ProtectedPropertyKey,
     u"protectedprop:NAME: a text pages and plug-ins keep in the host"},
};

}  // namespace

std::span<const KeyRow> TextStoreKeyRows() {
    return kTextStoreRows;
}

bool IsTextStoreKey(std::u16string_view key) {
    return AnyRowTakesKey(kTextStoreRows, key);
}

HRESULT DispatchTextStoreKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kTextStoreRows, dialog, call);
}
