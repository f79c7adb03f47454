// The names of a source's identity, structure and state: its kind and text, its names, the
// presentation's properties kept on it, its id and use, the state of its shared device, whether
// its file is there, the items that show it, the media information of its file and the sizes of
// the mixer and of the screen.
#include <set>
#include <string_view>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "engines/companions/companion_interfaces.h"
#include "items/item_property_values.h"
#include "items/video_item.h"
#include "platform/com/class_table.h"
#include "platform/files/file_exists.h"
#include "platform/text/number_parse.h"
#include "platform/ui/monitors.h"
#include "scenes/scene_views.h"
#include "scenes/video_dlg.h"
#include "sources/source_property_families.h"
#include "sources/source_presentation.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

using haldor::items::props::Answer;
using haldor::items::props::IntText;

// The source text up to its first '*': the file of a text that carries extra data.
CString FilePartOf(const CString& text) {
    const int star = text.Find(u'*');
    return star < 0 ? text : text.Left(star);
}

// "srctype" set: a kind, optionally followed by "," and a source text; without a text (or with
// an empty one) the current text stays.
HRESULT SetKindAndText(CVideoSource& source, const CString& value) {
    const int comma = value.Find(u',');
    const CString kindText = comma < 0 ? value : value.Left(comma);
    CString text = comma < 0 ? CString() : value.Mid(comma + 1);
    if (text.IsEmpty()) {
        text = source.item;
    }
    const SourceKind kind = ParseLong(kindText.GetString(), 10);
    source.ChangeSourceForAllItems(text.GetString(), kind);
    return S_OK;
}

// After a new display name, each view whose current scene shows an item of the source (itself
// or through a group) posts its sources list again, once.
void RefreshSourceLists(CVideoSource& source) {
    std::set<CVideoDlg*> refreshed;
    for (CVideoItem* item : source.items) {
        if (item->scene == nullptr) {
            continue;
        }
        ForEachWindowShowing(source.owner, *item->scene, [&refreshed](CVideoDlg& window) {
            if (refreshed.insert(&window).second) {
                window.RefreshSourceList();
            }
        });
    }
}

HRESULT AccessDisplayName(CVideoSource& source, CString& field, CString& value, bool get) {
    if (get) {
        return Answer(value, field);
    }
    field = value;
    RefreshSourceLists(source);
    return S_OK;
}

HRESULT AccessPresentationProperty(CVideoSource& source, std::u16string_view name, CString& value,
                                   bool get) {
    const CString key(name.substr(name.find(u':') + 1));
    if (get) {
        const auto found = source.presproperty.find(key);
        return Answer(value, found == source.presproperty.end() ? CString() : found->second);
    }
    if (value.IsEmpty()) {
        source.presproperty.erase(key);
    } else {
        source.presproperty[key] = value;
    }
    return S_OK;
}

CString ActiveStateText(BYTE state) {
    static constexpr const WCHAR* kStates[] = {u"not_active", u"active", u"not_present",
                                               u"no_signal", u"restarting"};
    if (state < std::size(kStates)) {
        return kStates[state];
    }
    CString text;
    text.Format(u"unknown:%u", static_cast<UINT>(state));
    return text;
}

// A drive-letter or network path, or an absolute path of this system: the text names a file.
bool NamesLocalFile(const CString& text) {
    CString head = text.Left(2);
    head.MakeLower();
    return (head[0] >= u'a' && head[0] <= u'z' && head[1] == u':') || head == u"\\\\" ||
           head[0] == u'/';
}

bool IsFileAvailable(CVideoSource& source) {
    switch (source.type) {
        case SOURCE_KIND_MEDIA_FILE:
        case SOURCE_KIND_PICTURE:
        case SOURCE_KIND_ACTIVEX:
        case SOURCE_KIND_WEB_PAGE:
            if (source.item.GetLength() > 1 && NamesLocalFile(source.item)) {
                return haldor::files::FileExists(FilePartOf(source.item).str());
            }
            return true;
        case SOURCE_KIND_PRESENTATION: {
            // The slide show's host knows whether its file is there; a host that cannot tell does
            // not hide the source.
            CString answer;
            return FAILED(AskPresentationHost(source, u"itemavail", answer, true, 0)) ||
                   answer == u"1";
        }
        default:
            return true;
    }
}

HRESULT ReadFileInfo(CVideoSource& source, CString& value) {
    switch (source.type) {
        case SOURCE_KIND_MEDIA_FILE:
        case SOURCE_KIND_PICTURE:
        case SOURCE_KIND_ACTIVEX:
        case SOURCE_KIND_WEB_PAGE:
        case SOURCE_KIND_3D_FILE:
        case SOURCE_KIND_PRESENTATION:
            break;
        default:
            return E_NOTIMPL;
    }
    ComPtr<IZorvicMediaInformation> information;
    HRESULT hr = CoCreateInstance(CLSID_ZorvicMediaInformation, nullptr, CLSCTX_ALL,
                                  uuidof<IZorvicMediaInformation>(),
                                  reinterpret_cast<void**>(information.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    BSTR text = nullptr;
    hr = information->GetFileInfo(FilePartOf(source.item).GetString(), &text);
    if (SUCCEEDED(hr)) {
        value = CString(text != nullptr ? text : u"");
    }
    SysFreeString(text);
    return hr;
}

CString PairText(LONG first, LONG second) {
    CString text;
    text.Format(u"%d,%d", static_cast<int>(first), static_cast<int>(second));
    return text;
}

CString ScreenText() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    CString text;
    text.Format(u"%d,%d,%d,%d", left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                top + GetSystemMetrics(SM_CYVIRTUALSCREEN));
    return text;
}

}  // namespace

HRESULT DispatchSourceIdentity(CVideoSource& source, std::u16string_view name, CString& value,
                               bool get) {
    if (name == u"srctype") {
        return get ? Answer(value, IntText(source.type)) : SetKindAndText(source, value);
    }
    if (name == u"name") {
        return AccessDisplayName(source, source.name, value, get);
    }
    if (name == u"cname") {
        return AccessDisplayName(source, source.cname, value, get);
    }
    if (name == u"srcitem") {
        if (get) {
            return Answer(value, source.item);
        }
        source.ChangeSourceForAllItems(value.GetString(), source.type);
        return S_OK;
    }
    if (name == u"itemavail") {
        return get ? Answer(value, IsFileAvailable(source) ? u"1" : u"0") : E_INVALIDARG;
    }
    if (name == u"activestate") {
        return get ? Answer(value, ActiveStateText(source.sharedState)) : E_INVALIDARG;
    }
    if (name == u"custom") {
        if (get) {
            return Answer(value, source.custom);
        }
        source.custom = value;
        return S_OK;
    }
    if (name.starts_with(u"presproperty:")) {
        return AccessPresentationProperty(source, name, value, get);
    }
    // Both answer a set as a get: nothing of them can be set.
    if (name == u"srcid") {
        CString id;
        GuidToString(id, source.srcid);
        return Answer(value, id);
    }
    if (name == u"srcactive") {
        const bool inUse = source.shownUsers > 0 || source.heldHiddenUsers > 0;
        return Answer(value, inUse ? u"1" : u"0");
    }
    return kSourcePropertyNotFound;
}

HRESULT DispatchSourceQuery(CVideoSource& source, std::u16string_view name, CString& value,
                            bool get) {
    if (!get) {
        return name == u"itemlist" || name == u"FileInfo" || name == u"mixerresolution" ||
                       name == u"screenresolution"
                   ? E_INVALIDARG
                   : kSourcePropertyNotFound;
    }
    if (name == u"itemlist") {
        return Answer(value, source.ItemList());
    }
    if (name == u"FileInfo") {
        return ReadFileInfo(source, value);
    }
    if (name == u"mixerresolution") {
        if (source.owner == nullptr) {
            return E_UNEXPECTED;
        }
        return Answer(value, PairText(static_cast<LONG>(source.owner->OutputWidth()),
                                      static_cast<LONG>(source.owner->OutputHeight())));
    }
    if (name == u"screenresolution") {
        return Answer(value, ScreenText());
    }
    return kSourcePropertyNotFound;
}

}  // namespace haldor::sources::props
