#include "control/automation/view_item_paths.h"

#include <iterator>
#include <vector>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/com/error_info.h"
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

// E_INVALIDARG for a path that names no item, with why.
HRESULT NothingFound(const CString& path, std::u16string_view why) {
    return haldor::com::FailBecause(
        E_INVALIDARG, u"\"" + path.Left(200).str() + u"\" names no item: " + std::u16string(why));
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
    if (parts.size() < 2 || (!parts[1].str().starts_with(u"{") &&
                             (parts.size() < 3 || (!parts[2].str().starts_with(u"{") &&
                                                   !HasLeadingNumber(parts[2]))))) {
        return NothingFound(key,
                            u"it names an item as PREFIX:{ID}, PREFIX:VIEW:{ID} or "
                            u"PREFIX:VIEW:POSITION");
    }
    if (parts[1].str().starts_with(u"{")) {
        item = dialog.FindItemByIdString(parts[1].GetString());
        return item ? S_OK : NothingFound(key, u"no scene has an item of that id");
    }
    const LONG viewIndex = ParseLong(parts[1].GetString(), 10);
    CHaldorView* view = ViewAt(dialog, viewIndex);
    if (view == nullptr) {
        CString why;
        why.Format(u"there is no view %d: the studio has %u", static_cast<int>(viewIndex),
                   static_cast<UINT>(dialog.m_views.size()));
        return NothingFound(key, why.str());
    }
    ComPtr<CVideoPlaceConfig> scene;
    view->GetScene(scene, false);
    if (!scene) {
        return NothingFound(key, u"the view shows no scene");
    }
    if (parts[2].str().starts_with(u"{")) {
        scene->FindItemById(item, parts[2].GetString(), false);
        return item ? S_OK : NothingFound(key, u"the view's scene has no item of that id");
    }
    const LONG position = ParseLong(parts[2].GetString(), 10);
    if (position < 0 || static_cast<std::size_t>(position) >= scene->items.size()) {
        CString why;
        why.Format(u"the view's scene has no item %d: its items are %s", static_cast<int>(position),
                   scene->items.empty() ? u"none" : u"");
        if (!scene->items.empty()) {
            why.AppendFormat(u"0 to %u", static_cast<UINT>(scene->items.size() - 1));
        }
        return NothingFound(key, why.str());
    }
    item = *std::next(scene->items.begin(), position);
    return S_OK;
}

}  // namespace haldor::automation
