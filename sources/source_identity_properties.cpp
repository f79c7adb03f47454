// The names of a source's identity, structure and state: its kind and text, its names, the
// presentation's properties kept on it, its id and use, the state of its shared device, whether
// its file is there, the items that show it, the media information of its file and the sizes of
// the mixer and of the screen.
#include <set>
#include <string_view>
#include <vector>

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
#include "sources/source_key_table.h"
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

HRESULT AccessPresentationProperty(CVideoSource& source, std::u16string_view member, CString& value,
                                   bool get) {
    const CString key(member);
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

// The kinds whose source text names a file.
const std::vector<SourceKind> kFileInfoKinds{SOURCE_KIND_MEDIA_FILE, SOURCE_KIND_PICTURE,
                                             SOURCE_KIND_ACTIVEX,    SOURCE_KIND_WEB_PAGE,
                                             SOURCE_KIND_3D_FILE,    SOURCE_KIND_PRESENTATION};

}  // namespace

void AppendSourceIdentityRows(std::vector<SourceKeyRow>& rows) {
    rows.push_back({u"prop:srctype",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return call.get ? Answer(call.value, IntText(source.type))
                                        : SetKindAndText(source, call.value);
                    },
                    {},
                    u"KIND[,TEXT]: the kind number (1 clip, 2 camera, 4 picture, 5 screen, 7 game, "
                    u"8 web page, 10 slide show, 12 group, 13 output viewer) and, on a set, a new "
                    u"source text (none keeps the text); every item of the source changes"});
    rows.push_back({u"prop:name",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessDisplayName(source, source.name, call.value, call.get);
                    },
                    {},
                    u"the source's name as lists show it"});
    rows.push_back({u"prop:cname",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessDisplayName(source, source.cname, call.value, call.get);
                    },
                    {},
                    u"the name its user gave the source; lists show it before prop:name"});
    rows.push_back({u"prop:srcitem",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        if (call.get) {
                            return Answer(call.value, source.item);
                        }
                        source.ChangeSourceForAllItems(call.value.GetString(), source.type);
                        return S_OK;
                    },
                    {},
                    u"the source text: a file's path, a device's or a page's address; a set "
                    u"shows the new one in every item of the source"});
    rows.push_back({u"prop:itemavail",
                    kWholeName,
                    kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return Answer(call.value, IsFileAvailable(source) ? u"1" : u"0");
                    },
                    {},
                    u"1 while the source's file is there (a source without a local file: 1), "
                    u"else 0"});
    rows.push_back({u"prop:activestate",
                    kWholeName,
                    kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return Answer(call.value, ActiveStateText(source.sharedState));
                    },
                    {},
                    u"the state of a shared device: not_active, active, not_present, no_signal, "
                    u"restarting or unknown:N"});
    rows.push_back({u"prop:custom",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        if (call.get) {
                            return Answer(call.value, source.custom);
                        }
                        source.custom = call.value;
                        return S_OK;
                    },
                    {},
                    u"any text pages keep with the source; it is saved with the show"});
    rows.push_back({u"prop:presproperty:",
                    kFamily,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow& row, SourceKeyCall& call) {
                        return AccessPresentationProperty(source, FamilyMember(row, call),
                                                          call.value, call.get);
                    },
                    {},
                    u"a text kept under the name MEMBER and saved with the show; empty when "
                    u"none, and a set of the empty text removes it"});
    // Nothing of these two can be set: a set answers as a get.
    rows.push_back({u"prop:srcid",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        CString id;
                        GuidToString(id, source.srcid);
                        return Answer(call.value, id);
                    },
                    {},
                    u"the source's id, {GUID}; a set changes nothing and answers as a get"});
    rows.push_back({u"prop:srcactive",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        const bool inUse = source.shownUsers > 0 || source.heldHiddenUsers > 0;
                        return Answer(call.value, inUse ? u"1" : u"0");
                    },
                    {},
                    u"1 while a view shows the source or holds it hidden, else 0; a set changes "
                    u"nothing and answers as a get"});
    rows.push_back({u"itemlist",
                    kWholeName,
                    kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return Answer(call.value, source.ItemList());
                    },
                    {},
                    u"the ids of the items that show the source, in their lists' order"});
    rows.push_back({u"FileInfo", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return ReadFileInfo(source, call.value);
                    },
                    kFileInfoKinds,
                    u"what the media information reads of the source's file (streams, sizes, "
                    u"length); E_NOTIMPL for other kinds"});
    rows.push_back({u"mixerresolution",
                    kWholeName,
                    kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        if (source.owner == nullptr) {
                            return E_UNEXPECTED;
                        }
                        return Answer(call.value,
                                      PairText(static_cast<LONG>(source.owner->OutputWidth()),
                                               static_cast<LONG>(source.owner->OutputHeight())));
                    },
                    {},
                    u"WIDTH,HEIGHT of the program picture"});
    rows.push_back({u"screenresolution",
                    kWholeName,
                    kGetOnly,
                    [](CVideoSource&, const SourceKeyRow&, SourceKeyCall& call) {
                        return Answer(call.value, ScreenText());
                    },
                    {},
                    u"LEFT,TOP,RIGHT,BOTTOM of the desktop across every screen"});
}

}  // namespace haldor::sources::props
