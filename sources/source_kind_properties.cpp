// The settings of particular kinds of source: screen capture ("ScrCap"), game capture
// ("GameCap"), web pages ("Browser") and plug-in pages, with the grant that lets a page call
// script plug-ins. Every name is accepted for any kind; whether a follow-up acts on a source of
// another kind is the applier's business.
#include <string_view>
#include <vector>

#include "app/main_dialog.h"
#include "engines/browser/browser_component.h"
#include "items/item_property_values.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"
#include "sources/browser_source_callback.h"
#include "sources/game_source_description.h"
#include "sources/source_dll_grant.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

using haldor::items::props::Answer;
using haldor::items::props::FlagText;
using haldor::items::props::ReadInt;

// NTE_NOT_SUPPORTED: a source without a page has no load status.
constexpr HRESULT kNoLoadStatus = static_cast<HRESULT>(0x80090029);

// A name that reads but cannot be set.
HRESULT AnswerGetOnly(CString& value, bool get, const CString& text) {
    return get ? Answer(value, text) : E_INVALIDARG;
}

void RedrawItemsAndScenes(CVideoSource& source) {
    for (CVideoItem* item : std::vector<CVideoItem*>(source.items.begin(), source.items.end())) {
        item->UpdateRender();
    }
    RefreshScenesOfItems(&source);
}

// ---- Screen capture ----

// Options that only a capture method of the window or desktop duplication kind takes without
// starting again.
bool OptCaptureRestarts(const CVideoSource& source) {
    switch (source.ScrCapMethod) {
        case 3:
        case 4:
        case 6:
        case 7:
        case 8:
            return source.type == SOURCE_KIND_SCREEN;
        default:
            return false;
    }
}

HRESULT DispatchScreenCapture(CVideoSource& source, std::u16string_view name, CString& value,
                              bool get) {
    const FollowUp push = [&source] { source.ApplyScreenCaptureParams(0); };
    if (name == u"ScrCapMethod") {
        // A source never built keeps the method for its first build; the method in use is
        // not restarted for itself.
        return AccessInt(source.ScrCapMethod, value, get, [&source] {
            if (source.captureMode != -1 && source.captureMode != source.ScrCapMethod) {
                source.ApplyScreenCaptureParams(1);
            }
        });
    }
    if (name == u"ScrCapMethodCurrent") {
        return AnswerGetOnly(value, get, haldor::items::props::IntText(source.captureMode));
    }
    if (name == u"ScrCapDcCapDisabled") {
        return AnswerGetOnly(value, get, FlagText(source.screenCaptureDcDisabled));
    }
    if (name == u"ScrCapLayered") {
        return AccessFlag(source.ScrCapLayered, value, get, push);
    }
    if (name == u"ScrCapOptCapture1") {
        return AccessFlag(source.ScrCapOptCapture1, value, get, [&source] {
            source.ApplyScreenCaptureParams(OptCaptureRestarts(source) ? 1 : 0);
        });
    }
    if (name == u"ScrCapShowMouse") {
        return AccessFlag(source.ScrCapShowMouse, value, get, push);
    }
    if (name == u"ScrCapShowClicks") {
        return AccessFlag(source.ScrCapShowClicks, value, get, push);
    }
    if (name == u"ScrCapTrackWindowTitle") {
        return AccessFlag(source.ScrCapTrackWindowTitle, value, get, nullptr);
    }
    return kSourcePropertyNotFound;
}

// ---- Game capture ----

HRESULT AnswerSurfaceSharingInUse(CVideoSource& source, CString& value, bool get) {
    if (!get) {
        return E_INVALIDARG;
    }
    LONG current = -2;
    if (!source.renderObject ||
        FAILED(source.renderObject->GetInt(u"params\\surfacesharingcurrent", &current))) {
        current = -2;
    }
    return Answer(value, haldor::items::props::IntText(current));
}

HRESULT AnswerLastGame(CVideoSource& source, CString& value, bool get) {
    if (!get) {
        return E_INVALIDARG;
    }
    return FormatGameSourceText(source, value, source.resolvedTarget);
}

HRESULT DispatchGameCapture(CVideoSource& source, std::u16string_view name, CString& value,
                            bool get) {
    const FollowUp push = [&source] { source.ApplyGameCaptureParams(0); };
    const FollowUp pushAll = [&source] { source.ApplyGameCaptureParams(1); };
    if (name == u"GameCapSurfSharingCurrent") {
        return AnswerSurfaceSharingInUse(source, value, get);
    }
    if (name == u"GameCapLastInst") {
        return AnswerLastGame(source, value, get);
    }
    if (name == u"GameCapAlpha") {
        return AccessFlag(source.GameCapAlpha, value, get, push);
    }
    if (name == u"GameCapPlSmooth") {
        return AccessFlag(source.GameCapPlSmooth, value, get, push);
    }
    if (name == u"GameCapFrameTimeLimit") {
        return AccessInt64(source.GameCapFrameTimeLimit, value, get, push);
    }
    if (name == u"GameCapEnc") {
        return AccessFlag(source.GameCapEnc, value, get, pushAll);
    }
    if (name == u"GameCapFormat") {
        return AccessUnsigned(source.GameCapFormat, value, get, [&source] {
            source.Reload();
            RefreshScenesOfItems(&source);
        });
    }
    return DispatchGameCaptureFlag(source, name, value, get);
}

// ---- Browser and page sources ----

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

HRESULT DispatchBrowserSetting(CVideoSource& source, std::u16string_view name, CString& value,
                               bool get) {
    const FollowUp refresh = [&source] { RequestSourceRefresh(source); };
    if (name == u"BrowserConfiguration") {
        return source.GetPluginConfiguration(value, get, nullptr);
    }
    if (name.starts_with(u"BrowserProp:")) {
        const CString property(name.substr(name.find(u':') + 1));
        return source.GetPluginConfiguration(value, get, property.GetString());
    }
    if (name == u"BrowserType") {
        return AccessInt(source.systemWebBrowser, value, get, nullptr);
    }
    if (name == u"BrowserJs") {
        return AccessText(source.BrowserJs, value, get,
                          [&source] { source.SendEngineCommand(source.BrowserJs); });
    }
    if (name == u"BrowserSize") {
        return AccessBrowserSize(source, value, get);
    }
    if (name == u"BrowserTransparent") {
        return AccessFlag(source.BrowserTransparent, value, get, refresh);
    }
    if (name == u"BrowserRightClick") {
        return AccessFlag(source.BrowserRightClick, value, get, nullptr);
    }
    if (name == u"BrowserInteraction") {
        return AccessFlag(source.BrowserInteraction, value, get, nullptr);
    }
    if (name == u"Browser60fps") {
        const INT before = source.Browser60fps;
        return AccessFlag(source.Browser60fps, value, get, [&source, before] {
            if (source.Browser60fps != before) {
                RequestSourceRefresh(source);
            }
        });
    }
    if (name == u"BrowserZoom") {
        return AccessBrowserZoom(source, value, get);
    }
    return kSourcePropertyNotFound;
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

// ---- Plug-in pages and their grant ----

// The page may call script plug-ins while its grant matches its address.
void UpdatePageGrant(CVideoSource& source) {
    source.pageGranted = CheckDllGrant(source) == S_OK ? 1 : 0;
}

HRESULT AccessDllGrant(CVideoSource& source, CString& value, bool get, UINT origin) {
    if (get) {
        return Answer(value, source.DllGrant);
    }
    if (origin != kSourceFollowUpLevel) {
        return E_FAIL;
    }
    source.DllGrant = value;
    UpdatePageGrant(source);
    return S_OK;
}

HRESULT AccessDoGrant(CVideoSource& source, CString& value, bool get, UINT origin) {
    if (get) {
        const HRESULT check = CheckDllGrant(source);
        if (FAILED(check)) {
            return check;
        }
        return Answer(value, check == S_OK ? u"1" : u"0");
    }
    if (origin != kSourceFollowUpLevel) {
        return E_FAIL;
    }
    HRESULT hr = S_OK;
    if (ReadInt(value) != 0) {
        hr = GetDllGrantToken(source, source.DllGrant);
    } else {
        source.DllGrant.Empty();
    }
    UpdatePageGrant(source);
    return hr;
}

HRESULT DispatchPluginSetting(CVideoSource& source, std::u16string_view name, CString& value,
                              bool get, UINT origin) {
    if (name == u"ConfigurationPage") {
        return get ? source.GetConfigurationPage(value) : E_INVALIDARG;
    }
    if (name == u"SwfParams") {
        return AnswerGetOnly(value, get, source.configurationPage);
    }
    if (name == u"SwfWrapper") {
        return AccessFlag(source.SwfWrapper, value, get,
                          [&source] { RequestSourceRefresh(source); });
    }
    if (name == u"dllgrant") {
        return AccessDllGrant(source, value, get, origin);
    }
    if (name == u"dlldogrant") {
        return AccessDoGrant(source, value, get, origin);
    }
    return kSourcePropertyNotFound;
}

}  // namespace

HRESULT DispatchKindSourceSetting(CVideoSource& source, std::u16string_view name, CString& value,
                                  bool get, UINT origin) {
    if (name.starts_with(u"Browser")) {
        return DispatchBrowserSetting(source, name, value, get);
    }
    if (name == u"ConfigurationPage") {
        return DispatchPluginSetting(source, name, value, get, origin);
    }
    if (name.starts_with(u"ScrCap")) {
        return DispatchScreenCapture(source, name, value, get);
    }
    if (name.starts_with(u"GameCap")) {
        return DispatchGameCapture(source, name, value, get);
    }
    if (name.starts_with(u"Replay")) {
        return DispatchReplaySetting(source, name, value, get, origin);
    }
    return DispatchPluginSetting(source, name, value, get, origin);
}

HRESULT DispatchGameCaptureFlag(CVideoSource& source, std::u16string_view name, CString& value,
                                bool get) {
    const FollowUp push = [&source] { source.ApplyGameCaptureParams(0); };
    if (name == u"GameCapShowMouse") {
        return AccessFlag(source.GameCapShowMouse, value, get, push);
    }
    if (name == u"GameCapSurfSharing") {
        return AccessFlag(source.GameCapSurfSharing, value, get,
                          [&source] { source.ApplyGameCaptureParams(1); });
    }
    if (name == u"GameCapTrackActive") {
        return AccessFlag(source.GameCapTrackActive, value, get, nullptr);
    }
    if (name == u"GameCapTrackActiveFullscreen") {
        return AccessFlag(source.GameCapTrackActiveFullscreen, value, get, nullptr);
    }
    if (name == u"GameCapHideInactive") {
        return AccessFlag(source.GameCapHideInactive, value, get, nullptr);
    }
    return kSourcePropertyNotFound;
}

HRESULT DispatchBrowserQuery(CVideoSource& source, std::u16string_view name, CString& value,
                             bool get) {
    if (name == u"BrowserRenderPID") {
        DWORD processId = 0;
        if (source.browser && FAILED(source.browser->GetRenderProcessId(&processId))) {
            processId = 0;
        }
        CString text;
        text.Format(u"%u", processId);
        return AnswerGetOnly(value, get, text);
    }
    if (name == u"BrowserLoadStatus") {
        if (!get) {
            return E_INVALIDARG;
        }
        if (!source.browserCallback) {
            return kNoLoadStatus;
        }
        return Answer(value, LoadStatusText(source.browserCallback->PageState()));
    }
    return kSourcePropertyNotFound;
}

}  // namespace haldor::sources::props
