// The names of a web-page source: its page's plug-in values, the browser it runs in, the script
// it is sent, its size, transparency, interaction and zoom, and what the page's process and load
// state are.
#include <string_view>
#include <vector>

#include "engines/browser/browser_component.h"
#include "items/item_property_values.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"
#include "sources/browser_source_callback.h"
#include "sources/source_key_table.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

using haldor::items::props::Answer;

// NTE_NOT_SUPPORTED: a source without a page has no load status.
constexpr HRESULT kNoLoadStatus = static_cast<HRESULT>(0x80090029);

const std::vector<SourceKind> kBrowserKinds{SOURCE_KIND_WEB_PAGE};

void RedrawItemsAndScenes(CVideoSource& source) {
    for (CVideoItem* item : std::vector<CVideoItem*>(source.items.begin(), source.items.end())) {
        item->UpdateRender();
    }
    RefreshScenesOfItems(&source);
}

HRESULT AccessBrowserSize(CVideoSource& source, CString& value, bool get) {
    if (get) {
        CString text;
        text.Format(u"%d,%d", source.BrowserSizeX, source.BrowserSizeY);
        return Answer(value, text);
    }
    const std::u16string_view text(value.GetString());
    const std::size_t comma = text.find(u',');
    if (comma == std::u16string_view::npos) {
        return E_INVALIDARG;
    }
    const std::u16string_view second = text.substr(comma + 1);
    source.BrowserSizeX = ParseLong(text.substr(0, comma), 10);
    source.BrowserSizeY = ParseLong(second.substr(0, second.find(u',')), 10);
    source.ApplyBrowserSize();
    RedrawItemsAndScenes(source);
    return S_OK;
}

HRESULT AccessBrowserZoom(CVideoSource& source, CString& value, bool get) {
    if (get) {
        CString text;
        text.Format(u"%f", static_cast<double>(source.BrowserZoom));
        return Answer(value, text);
    }
    source.BrowserZoom = static_cast<float>(ParseDouble(std::u16string_view(value.GetString())));
    if (source.browser) {
        source.browser->SetZoom(source.BrowserZoom);
    }
    return S_OK;
}

const WCHAR* LoadStatusText(LONG state) {
    switch (state) {
        case 1:
            return u"not_loaded";
        case 2:
            return u"loaded";
        case 3:
            return u"load_error";
        default:
            return u"unknown";
    }
}

}  // namespace

void AppendSourceBrowserRows(std::vector<SourceKeyRow>& rows) {
    rows.push_back({u"prop:BrowserConfiguration", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return source.GetPluginConfiguration(call.value, call.get, nullptr);
                    },
                    kBrowserKinds,
                    u"the page's own settings: a get answers what the page last reported, a set "
                    u"hands the page the text"});
    rows.push_back({u"prop:BrowserProp:", kFamily, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow& row, SourceKeyCall& call) {
                        const CString property(FamilyMember(row, call));
                        return source.GetPluginConfiguration(call.value, call.get,
                                                             property.GetString());
                    },
                    kBrowserKinds,
                    u"the page's value MEMBER: a get answers what the page last reported, a set "
                    u"runs the page's SetMEMBER with the text"});
    rows.push_back({u"prop:BrowserType", kWholeName, kGetSet,
                    StoredSetting<AccessInt, &CVideoSource::systemWebBrowser>, kBrowserKinds,
                    u"which browser shows the page, by number (0 the default)"});
    rows.push_back({u"prop:BrowserJs", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessText(source.BrowserJs, call.value, call.get, [&source] {
                            source.SendEngineCommand(source.BrowserJs);
                        });
                    },
                    kBrowserKinds, u"script text: a set runs it in the page and keeps it"});
    rows.push_back({u"prop:BrowserSize", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessBrowserSize(source, call.value, call.get);
                    },
                    kBrowserKinds,
                    u"WIDTH,HEIGHT of the page in pixels; E_INVALIDARG without a comma"});
    rows.push_back(
        {u"prop:BrowserTransparent", kWholeName, kGetSet,
         StoredSetting<AccessFlag, &CVideoSource::BrowserTransparent, RequestSourceRefresh>,
         kBrowserKinds,
         u"1 (the default) lets the scene show through the page's background, 0 not; a set "
         u"builds the source again"});
    rows.push_back({u"prop:BrowserRightClick", kWholeName, kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::BrowserRightClick>, kBrowserKinds,
                    u"1 passes right clicks to the page, 0 (the default) not"});
    rows.push_back({u"prop:BrowserInteraction", kWholeName, kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::BrowserInteraction>, kBrowserKinds,
                    u"1 (the default) passes the mouse and keys to the page, 0 not"});
    rows.push_back({u"prop:Browser60fps", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        const INT before = source.Browser60fps;
                        return AccessFlag(source.Browser60fps, call.value, call.get,
                                          [&source, before] {
                                              if (source.Browser60fps != before) {
                                                  RequestSourceRefresh(source);
                                              }
                                          });
                    },
                    kBrowserKinds,
                    u"1 draws the page 60 times a second, 0 at the program's rate; a change "
                    u"builds the source again"});
    rows.push_back({u"prop:BrowserZoom", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessBrowserZoom(source, call.value, call.get);
                    },
                    kBrowserKinds, u"the page's zoom factor (1 its own size)"});
    rows.push_back({u"BrowserRenderPID", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        DWORD processId = 0;
                        if (source.browser &&
                            FAILED(source.browser->GetRenderProcessId(&processId))) {
                            processId = 0;
                        }
                        CString text;
                        text.Format(u"%u", processId);
                        return Answer(call.value, text);
                    },
                    kBrowserKinds, u"the process id that draws the page; 0 without one"});
    rows.push_back(
        {u"BrowserLoadStatus", kWholeName, kGetOnly,
         [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
             if (!source.browserCallback) {
                 return kNoLoadStatus;
             }
             return Answer(call.value, LoadStatusText(source.browserCallback->PageState()));
         },
         kBrowserKinds, u"not_loaded, loaded, load_error or unknown; 0x80090029 without a page"});
}

}  // namespace haldor::sources::props
