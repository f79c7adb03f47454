#include "sources/source_engine_description.h"

#include <initializer_list>
#include <utility>

#include "app/description_numbers.h"
#include "app/main_dialog_messages.h"
#include "app/settings.h"
#include "platform/text/number_parse.h"
#include "records/source_place.h"

namespace haldor::sources {
namespace {

constexpr int kDeinterlaceAsPostProcess = 3;

CString Fraction(double value) {
    CString text;
    text.Format(u"%.9e", value);
    return text;
}

CString Switch(int value) {
    return value != 0 ? CString(u"1") : CString(u"0");
}

}  // namespace

HRESULT NewEngineDescription(CJXXMLParser2& description) {
    return description.LoadXml(u"<object><bitmapinfoheader/><params/><audio/><tobii/></object>");
}

int ChooseSoundDeviceText(int sounddev, const CString& text1, const CString& text2) {
    if (sounddev == 1 && !text1.IsEmpty()) {
        return 1;
    }
    if (sounddev == 2 && !text2.IsEmpty()) {
        return 2;
    }
    return 0;
}

int DescribedAudioLevel(const CVideoSourcePlace& settings, bool audioEngine,
                        bool visibleInCurrentScene, int effectiveVolume) {
    if (audioEngine) {
        return effectiveVolume;
    }
    if (settings.mute != 0 || (!visibleInCurrentScene && settings.keepaudio == 0)) {
        return 0;
    }
    return effectiveVolume;
}

HRESULT WriteAudioKeys(CJXXMLParser2& description, const AudioRouting& routing, int levelPercent) {
    if (!routing.soundControl) {
        return description.SetValues({{u"audio\\wasapi", u"disable"}, {u"audio\\level", u"1"}});
    }
    CJXXMLParser2 device;
    if (SUCCEEDED(device.LoadXml(routing.soundDeviceText))) {
        const CString wasapi = device.GetValueString(u"wasapi", nullptr);
        if (!wasapi.IsEmpty()) {
            const HRESULT hr = description.SetValue(u"audio\\wasapi", wasapi);
            if (FAILED(hr)) {
                return hr;
            }
        }
    }
    if (routing.proxyChannel) {
        const HRESULT hr = description.SetValue(u"audio\\prxch", *routing.proxyChannel);
        if (FAILED(hr)) {
            return hr;
        }
    }
    if (routing.audioEngine) {
        const HRESULT hr = description.SetValue(u"audio\\wasapi", u"custom");
        if (FAILED(hr)) {
            return hr;
        }
    }
    return description.SetValue(u"audio\\level", Fraction(levelPercent / 100.0));
}

HRESULT WriteCommonKeys(CJXXMLParser2& description, const CVideoSourcePlace& settings,
                        const CString& objectId, bool usesMipmaps, HWND eventWindow,
                        std::uint64_t eventId) {
    CString color;
    color.Format(u"%u", static_cast<unsigned>(settings.color));
    HRESULT hr = description.SetValues({{u"id", objectId},
                                        {u"params\\mipmaps", Switch(usesMipmaps ? 1 : 0)},
                                        {u"params\\yuvtorgb", settings.yuvtorgb},
                                        {u"tobii\\enable", DecimalText(settings.tobii)},
                                        {u"tobii\\decay", Fraction(settings.decay)},
                                        {u"tobii\\strength", Fraction(settings.str)},
                                        {u"tobii\\radius", Fraction(settings.rad)},
                                        {u"tobii\\color", color},
                                        {u"tobii\\fill", DecimalText(settings.fill)},
                                        {u"zoom\\left", Fraction(settings.zoom.left)},
                                        {u"zoom\\top", Fraction(settings.zoom.top)},
                                        {u"zoom\\right", Fraction(settings.zoom.right)},
                                        {u"zoom\\bottom", Fraction(settings.zoom.bottom)}});
    if (FAILED(hr)) {
        return hr;
    }
    hr = description.EnsureElement(u"event");
    if (FAILED(hr)) {
        return hr;
    }
    CString id;
    id.Format(u"%I64u", static_cast<UINT64>(eventId));
    return description.SetValues(
        {{u"event\\hWnd", DecimalText(WindowNumber(eventWindow))},
         {u"event\\Msg", DecimalText(main_dialog_message::kSourceRenderState)},
         {u"event\\wParam", id}});
}

CString PostProcessList(const CVideoSourcePlace& settings) {
    CString list;
    if (settings.hdr != 0) {
        list = u"internal:hdr_to_sdr";
    }
    if (settings.fdeinterlace == kDeinterlaceAsPostProcess) {
        if (!list.IsEmpty()) {
            list += u",";
        }
        list += u"deinterlace";
    }
    return list;
}

HRESULT WritePostProcessing(CJXXMLParser2& description, const CVideoSourcePlace& settings) {
    const int deinterlace =
        settings.fdeinterlace == kDeinterlaceAsPostProcess ? 0 : settings.fdeinterlace;
    return description.SetValues({{u"params\\deinterlace", DecimalText(deinterlace)},
                                  {u"params\\postproc", PostProcessList(settings)}});
}

int StartScreenCaptureMode(int requested, DWORD captureMethods) {
    return CSettingsScrCap::ChooseCaptureMethod(captureMethods, requested);
}

ScreenCaptureChoice SettleScreenCapture(int mode, const CaptureSystem& system,
                                        bool windowDcTarget) {
    if (!system.windows10 && (mode == 4 || mode >= 6)) {
        mode = 3;
    }
    if (mode == 3) {
        mode = windowDcTarget ? 1 : 2;
    }
    if (mode == 2 && !system.windows8) {
        mode = 1;
    }
    ScreenCaptureChoice choice;
    choice.mode = mode;
    switch (mode) {
        case 2:
            choice.type = u"screenw8";
            break;
        case 4:
            choice.type = u"screenw10";
            break;
        case 5:
            choice.type = u"video";
            break;
        case 6:
        case 7:
        case 8:
            choice.type = u"screen";
            choice.scrcapmode = mode - 3;
            break;
        default:
            choice.type = u"screen";
            break;
    }
    return choice;
}

HRESULT ReadScreenTextWindow(const CString& text, INT64& window) {
    CJXXMLParser2 screen;
    const HRESULT hr = screen.LoadXml(text);
    if (FAILED(hr)) {
        return hr;
    }
    window = ParseInt64(screen.GetValueString(u"hwnd", u"").str(), 10);
    return S_OK;
}

HRESULT WriteScreenKeys(CJXXMLParser2& description, const CVideoSourcePlace& settings,
                        const CString& text, bool windowDc) {
    const HRESULT hr = description.EnsureElement(u"data");
    if (FAILED(hr)) {
        return hr;
    }
    return description.SetValues({{u"data\\filename", text},
                                  {u"params\\showmouse", Switch(settings.ScrCapShowMouse)},
                                  {u"params\\showclicks", Switch(settings.ScrCapShowClicks)},
                                  {u"params\\scrcaplayered", Switch(settings.ScrCapLayered)},
                                  {u"params\\scrcapwindowdc", Switch(windowDc ? 1 : 0)}});
}

HRESULT WriteGameKeys(CJXXMLParser2& description, const CVideoSourcePlace& settings,
                      const GameCaptureKeys& keys) {
    const HRESULT hr = description.EnsureElement(u"data");
    if (FAILED(hr)) {
        return hr;
    }
    CString handle;
    handle.Format(u"%I64u", keys.handle);
    if (keys.storeApplication) {
        handle += u",1";
    }
    CString frameTimeLimit;
    frameTimeLimit.Format(u"%I64d", settings.GameCapFrameTimeLimit);
    CString format;
    format.Format(u"%u", static_cast<unsigned>(settings.GameCapFormat));
    const bool sharing = settings.GameCapSurfSharing != 0;
    return description.SetValues(
        {{u"data\\filename", keys.pipeName},
         {u"data\\value", handle},
         {u"params\\showmouse", Switch(settings.GameCapShowMouse)},
         {u"params\\surfacesharing", Switch(settings.GameCapSurfSharing)},
         {u"params\\gsencode", Switch(settings.GameCapEnc)},
         {u"params\\gsalpha", Switch(settings.GameCapAlpha)},
         {u"params\\gsftimefactor", u"0"},
         {u"params\\gsftimemode", Switch(settings.GameCapPlSmooth)},
         {u"params\\gsftimelimit", frameTimeLimit},
         {u"params\\idealwidth", DecimalText(sharing ? keys.idealWidth : 0)},
         {u"params\\idealheight", DecimalText(sharing ? keys.idealHeight : 0)},
         {u"params\\idealformat", format},
         {u"params\\gsrenderfix", DecimalText(keys.renderfix)},
         {u"params\\gswndfilter", keys.windowFilter}});
}

HRESULT WritePictureHeader(CJXXMLParser2& description, int width, int height) {
    return description.SetValues(
        {{u"bitmapinfoheader\\biWidth", DecimalText(width)},
         {u"bitmapinfoheader\\biHeight", DecimalText(-height)},
         {u"bitmapinfoheader\\biBitCount", u"32"},
         {u"bitmapinfoheader\\biCompression", u"0"},
         {u"bitmapinfoheader\\biSizeImage", DecimalText(width * height * 4)}});
}

}  // namespace haldor::sources
