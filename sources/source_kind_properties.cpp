// The settings of particular kinds of source: screen capture ("ScrCap"), game capture
// ("GameCap") and plug-in pages, with the grant that lets a page call script plug-ins. Every name
// is accepted for any kind; whether a follow-up acts on a source of another kind is the applier's
// business.
#include <string_view>
#include <vector>

#include "app/main_dialog.h"
#include "items/item_property_values.h"
#include "items/video_item.h"
#include "sources/game_source_description.h"
#include "sources/source_dll_grant.h"
#include "sources/source_key_table.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

using haldor::items::props::Answer;
using haldor::items::props::FlagText;
using haldor::items::props::ReadInt;

const std::vector<SourceKind> kScreenKinds{SOURCE_KIND_SCREEN};
const std::vector<SourceKind> kGameKinds{SOURCE_KIND_GAME};
const std::vector<SourceKind> kPageKinds{SOURCE_KIND_WEB_PAGE};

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

// ---- Game capture ----

HRESULT AnswerSurfaceSharingInUse(CVideoSource& source, CString& value) {
    LONG current = -2;
    if (!source.renderObject ||
        FAILED(source.renderObject->GetInt(u"params\\surfacesharingcurrent", &current))) {
        current = -2;
    }
    return Answer(value, haldor::items::props::IntText(current));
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

// The five game-capture flags are answered with "prop:" and without.
void AppendGameCaptureFlag(std::vector<SourceKeyRow>& rows, std::u16string_view name,
                           SourceKeyHandler handle, std::u16string_view values) {
    for (const std::u16string& whole : {u"prop:" + std::u16string(name), std::u16string(name)}) {
        rows.push_back({whole, kWholeName, kGetSet, handle, kGameKinds, std::u16string(values)});
    }
}

void ApplyGameCapture(CVideoSource& source) {
    source.ApplyGameCaptureParams(0);
}

void ApplyScreenCapture(CVideoSource& source) {
    source.ApplyScreenCaptureParams(0);
}

}  // namespace

void AppendSourceKindRows(std::vector<SourceKeyRow>& rows) {
    // A source never built keeps the method for its first build; the method in use is not
    // restarted for itself.
    rows.push_back(
        {u"prop:ScrCapMethod", kWholeName, kGetSet,
         [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
             return AccessInt(source.ScrCapMethod, call.value, call.get, [&source] {
                 if (source.captureMode != -1 && source.captureMode != source.ScrCapMethod) {
                     source.ApplyScreenCaptureParams(1);
                 }
             });
         },
         kScreenKinds, u"how the screen or window is captured, by number (3 the default)"});
    rows.push_back({u"prop:ScrCapMethodCurrent", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return Answer(call.value,
                                      haldor::items::props::IntText(source.captureMode));
                    },
                    kScreenKinds, u"the capture method in use; -1 before the first capture"});
    rows.push_back({u"prop:ScrCapDcCapDisabled", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return Answer(call.value, FlagText(source.screenCaptureDcDisabled));
                    },
                    kScreenKinds, u"1 when the window's own drawing cannot be captured, else 0"});
    rows.push_back({u"prop:ScrCapLayered", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessFlag(source.ScrCapLayered, call.value, call.get,
                                          [&source] { ApplyScreenCapture(source); });
                    },
                    kScreenKinds, u"1 (the default) captures layered windows too, 0 not"});
    rows.push_back(
        {u"prop:ScrCapOptCapture1", kWholeName, kGetSet,
         [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
             return AccessFlag(source.ScrCapOptCapture1, call.value, call.get, [&source] {
                 source.ApplyScreenCaptureParams(OptCaptureRestarts(source) ? 1 : 0);
             });
         },
         kScreenKinds,
         u"1 (the default) captures a window through its own drawing, except a browser's "
         u"window or a packaged application's frame; 0 never"});
    rows.push_back({u"prop:ScrCapShowMouse", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessFlag(source.ScrCapShowMouse, call.value, call.get,
                                          [&source] { ApplyScreenCapture(source); });
                    },
                    kScreenKinds, u"1 (the default) draws the mouse pointer, 0 not"});
    rows.push_back({u"prop:ScrCapShowClicks", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessFlag(source.ScrCapShowClicks, call.value, call.get,
                                          [&source] { ApplyScreenCapture(source); });
                    },
                    kScreenKinds, u"1 (the default) marks the mouse's clicks, 0 not"});
    rows.push_back({u"prop:ScrCapTrackWindowTitle", kWholeName, kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::ScrCapTrackWindowTitle>, kScreenKinds,
                    u"1 finds the window again by its title when it is opened anew, 0 not"});

    rows.push_back({u"prop:GameCapSurfSharingCurrent", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AnswerSurfaceSharingInUse(source, call.value);
                    },
                    kGameKinds,
                    u"the surface sharing in use, by number; -2 when the capture does not say"});
    rows.push_back({u"prop:GameCapLastInst", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return FormatGameSourceText(source, call.value, source.resolvedTarget);
                    },
                    kGameKinds, u"the game last captured, as a game source's text names it"});
    rows.push_back({u"prop:GameCapAlpha", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessFlag(source.GameCapAlpha, call.value, call.get,
                                          [&source] { ApplyGameCapture(source); });
                    },
                    kGameKinds, u"1 keeps the game's transparency, 0 not"});
    rows.push_back({u"prop:GameCapPlSmooth", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessFlag(source.GameCapPlSmooth, call.value, call.get,
                                          [&source] { ApplyGameCapture(source); });
                    },
                    kGameKinds, u"1 smooths the captured pictures' timing, 0 not"});
    rows.push_back({u"prop:GameCapFrameTimeLimit", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessInt64(source.GameCapFrameTimeLimit, call.value, call.get,
                                           [&source] { ApplyGameCapture(source); });
                    },
                    kGameKinds,
                    u"the shortest time between two captured pictures, in units of 100 ns (0: no "
                    u"limit)"});
    rows.push_back({u"prop:GameCapEnc", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessFlag(source.GameCapEnc, call.value, call.get,
                                          [&source] { source.ApplyGameCaptureParams(1); });
                    },
                    kGameKinds, u"1 has the game's pictures encoded where they are made, 0 not"});
    rows.push_back({u"prop:GameCapFormat", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessUnsigned(source.GameCapFormat, call.value, call.get,
                                              [&source] {
                                                  source.Reload();
                                                  RefreshScenesOfItems(&source);
                                              });
                    },
                    kGameKinds,
                    u"the captured pictures' format, by number (0 the game's own); a set loads "
                    u"the source again"});
    AppendGameCaptureFlag(
        rows, u"GameCapShowMouse",
        [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
            return AccessFlag(source.GameCapShowMouse, call.value, call.get,
                              [&source] { ApplyGameCapture(source); });
        },
        u"1 draws the mouse pointer over the game, 0 (the default) not");
    AppendGameCaptureFlag(
        rows, u"GameCapSurfSharing",
        [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
            return AccessFlag(source.GameCapSurfSharing, call.value, call.get,
                              [&source] { source.ApplyGameCaptureParams(1); });
        },
        u"1 takes the game's pictures by shared surfaces, 0 (the default) not");
    AppendGameCaptureFlag(rows, u"GameCapTrackActive",
                          StoredSetting<AccessFlag, &CVideoSource::GameCapTrackActive>,
                          u"1 captures whichever game is in front, 0 (the default) the one named");
    AppendGameCaptureFlag(rows, u"GameCapTrackActiveFullscreen",
                          StoredSetting<AccessFlag, &CVideoSource::GameCapTrackActiveFullscreen>,
                          u"1 (the default) follows only full-screen games in front, 0 any");
    AppendGameCaptureFlag(rows, u"GameCapHideInactive",
                          StoredSetting<AccessFlag, &CVideoSource::GameCapHideInactive>,
                          u"1 shows the placeholder once the game sends no new pictures, 0 (the "
                          u"default) keeps its last picture");

    rows.push_back({u"prop:ConfigurationPage", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return source.GetConfigurationPage(call.value);
                    },
                    kPageKinds,
                    u"the address of the page's settings page, as the page reported it"});
    rows.push_back({u"prop:SwfParams", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return Answer(call.value, source.configurationPage);
                    },
                    kPageKinds, u"the settings page found beside the page's file"});
    rows.push_back({u"prop:SwfWrapper", kWholeName, kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::SwfWrapper, RequestSourceRefresh>,
                    kPageKinds,
                    u"1 shows the page's file inside a wrapper page, 0 not; a set builds the "
                    u"source again"});
    rows.push_back({u"prop:dllgrant", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessDllGrant(source, call.value, call.get, call.origin);
                    },
                    kPageKinds,
                    u"the grant that lets the page call script plug-ins; only full trust (255) "
                    u"sets it"});
    rows.push_back({u"prop:dlldogrant", kWholeName, kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessDoGrant(source, call.value, call.get, call.origin);
                    },
                    kPageKinds,
                    u"1 while the grant matches the page's address, else 0; a set of 1 grants "
                    u"it, 0 withdraws it (full trust, 255, only)"});
}

}  // namespace haldor::sources::props
