#include "control/automation/view_item_paths.h"

#include <iterator>
#include <vector>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"
#include "scenes/haldor_view.h"

namespace haldor::automation {

namespace {

// Whether a text begins, after blanks and one sign, with a digit: what a "%d" reading needs to
// find a number at all.
bool HasLeadingNumber(const CString& text) {
    const std::u16string& units = text.str();
    std::size_t at = 0;
    while (at < units.size() && (units[at] == u' ' || (units[at] >= u'\t' && units[at] <= u'\r'))) {
        ++at;
    }
    if (at < units.size() && (units[at] == u'+' || units[at] == u'-')) {
        ++at;
    }
    return at < units.size() && units[at] >= u'0' && units[at] <= u'9';
}

}  // namespace

CHaldorView* ViewAt(CHaldorDlg& dialog, LONGLONG index) {
    if (index < 0 || static_cast<unsigned long long>(index) >= dialog.m_views.size()) {
        return nullptr;
    }
    return dialog.m_views[static_cast<std::size_t>(index)].get();
}

HRESULT FindItemByPath(CHaldorDlg& dialog, const CString& key, ComPtr<CVideoItem>& item) {
    std::vector<CString> parts;
    for (int start = 0;;) {
        const int colon = key.Find(u':', start);
        parts.push_back(colon < 0 ? key.Mid(start) : key.Mid(start, colon - start));
        if (colon < 0) {
            break;
        }
        start = colon + 1;
    }
    if (parts.size() < 2) {
        return E_INVALIDARG;
    }
    if (parts[1].str().starts_with(u"{")) {
        item = dialog.FindItemByIdString(parts[1].GetString());
        return item ? S_OK : E_INVALIDARG;
    }
    if (parts.size() < 3) {
        return E_INVALIDARG;
    }
    CHaldorView* view = ViewAt(dialog, ParseLong(parts[1].GetString(), 10));
    if (view == nullptr) {
        return E_INVALIDARG;
    }
    ComPtr<CVideoPlaceConfig> scene;
    view->GetScene(scene, false);
    if (!scene) {
        return E_INVALIDARG;
    }
    if (parts[2].str().starts_with(u"{")) {
        scene->FindItemById(item, parts[2].GetString(), false);
        return item ? S_OK : E_INVALIDARG;
    }
    if (!HasLeadingNumber(parts[2])) {
        return E_INVALIDARG;
    }
    const LONG position = ParseLong(parts[2].GetString(), 10);
    if (position < 0 || static_cast<std::size_t>(position) >= scene->items.size()) {
        return E_INVALIDARG;
    }
    item = *std::next(scene->items.begin(), position);
    return S_OK;
}

}  // namespace haldor::automation
