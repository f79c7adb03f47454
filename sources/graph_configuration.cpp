// BuildGraphConfiguration: the template with its places filled (graph_configuration_template),
// then the keys every graph gets, those of a media file or those of a capture device, and the
// audio hints, each written by path into the loaded document.
#include "sources/graph_configuration.h"

#include <cstdint>
#include <string_view>

#include "app/settings.h"
#include "common/globals/global_objects.h"
#include "common/util/text_helpers.h"
#include "common/xml/xml_parser.h"
#include "common/xml/xml_settings_text.h"
#include "devices/media_enum.h"
#include "records/object_id.h"
#include "sources/capture_filter_classes.h"
#include "sources/graph_capture_card.h"
#include "sources/graph_configuration_template.h"
#include "sources/graph_flags.h"
#include "sources/named_capture_classes.h"
#include "sources/source_audio_appliers.h"
#include "sources/source_text.h"

namespace {

using haldor::sources::GraphTemplate;
using haldor::sources::StreamDelayLine;

constexpr int kStreamDelayOnlyTimeShift = 1500000;

// Writes values by path into the document until the first failure, which it keeps: the rest of
// the document is then not built.
class ConfigurationWriter {
public:
    explicit ConfigurationWriter(CJXXMLParser& document) : m_document(document) {}

    void Set(const WCHAR* path, const CString& value) {
        if (SUCCEEDED(m_result)) {
            m_result = m_document.SetAttribute(path, value.GetString());
        }
    }
    void SetNumber(const WCHAR* path, INT64 value) {
        CString text;
        text.Format(u"%I64d", value);
        Set(path, text);
    }
    void Append(const WCHAR* path, const CString& xml) {
        if (SUCCEEDED(m_result)) {
            m_result = m_document.AppendXml(path, xml.GetString());
        }
    }
    void Ensure(const WCHAR* path) {
        if (SUCCEEDED(m_result)) {
            m_result = m_document.EnsureElement(path);
        }
    }
    void Fail(HRESULT result) {
        if (SUCCEEDED(m_result)) {
            m_result = result;
        }
    }
    HRESULT Result() const { return m_result; }
    CJXXMLParser& Document() { return m_document; }

private:
    CJXXMLParser& m_document;
    HRESULT m_result = S_OK;
};

// What the decisions before the document gave, for the keys written into it.
struct GraphDecisions {
    DWORD flags = 0;
    int smartCameraMode = 0;
    CaptureCardPlan card;
    bool cardDecoders = false;  // a recognised card whose decoders exist
};

CString ClassText(REFCLSID filterClass) {
    CString text;
    GuidToString(text, filterClass);
    return text;
}

bool BeginsNoCase(const CString& text, std::u16string_view prefix) {
    return text.GetLength() >= static_cast<int>(prefix.size()) &&
           text.Left(static_cast<int>(prefix.size())).CompareNoCase(CString(prefix)) == 0;
}

HRESULT ParseSettingsTexts(const CVideoSourcePlace& settings, const CSettings& dialog,
                           GraphTemplate& plan) {
    const CString& soundDevice = ChosenSoundDeviceText(dialog, settings.sounddev);
    HRESULT hr =
        ParseXmlElementText(dialog.m_graphControl.str(), u"graphcontrol", plan.graphControl);
    if (SUCCEEDED(hr)) {
        hr = ParseXmlFragmentText(dialog.m_rendererConfiguration.str(), plan.rendererConfig);
    }
    if (SUCCEEDED(hr)) {
        // Any one element: it lies inside the target, where it names the sound's output.
        hr = ParseXmlElementText(soundDevice.str(), u"", plan.soundDevice);
    }
    return hr;
}

// The smart-camera mode, the capture card and the effect chain, before the document exists.
GraphDecisions Decide(const CVideoSourcePlace& settings, DWORD flags, GraphTemplate& plan) {
    GraphDecisions decisions;
    decisions.smartCameraMode = SmartCameraMode(settings);
    decisions.card = RecognizeCaptureCard(settings, flags);
    decisions.flags = flags & ~decisions.card.droppedFlags;
    plan.smartCameraMode = decisions.smartCameraMode;
    plan.frameRateConverter = settings.FrametimeLimit > 0;
    plan.streamDelay = settings.StreamDelay > 0 ? StreamDelayLine::Chain : StreamDelayLine::None;
    plan.delayReduction = settings.StreamDelay <= 0 && settings.ReduceDelay != 0;
    if (decisions.card.streamDelayOnly) {
        plan.streamCorrection = false;
        plan.frameRateConverter = false;
        plan.streamDelay = StreamDelayLine::DelayAlone;
        plan.delayReduction = false;
    }
    plan.clockSync = settings.type == SOURCE_KIND_CAPTURE_DEVICE && settings.LiveClockSync == 1;
    if (decisions.card.cardName.IsEmpty()) {
        return decisions;
    }
    if (!CardDecodersAvailable()) {
        ForgetCardWithoutDecoders(decisions.card);
        return decisions;
    }
    decisions.cardDecoders = true;
    plan.streamCorrection = false;
    plan.frameRateConverter = false;
    plan.streamDelay = StreamDelayLine::None;
    plan.delayReduction = false;
    plan.cardVideoDecoder = (decisions.flags & kGraphFlagDx11Render) == 0;
    plan.cardAudioDecoder = true;
    if ((decisions.flags & kGraphFlagEvrHardwareCapture) != 0) {
        decisions.flags |= kGraphFlagEvr;
    }
    return decisions;
}

void WriteRendererPriority(ConfigurationWriter& writer, const CSettings& dialog,
                           const CVideoSourcePlace& settings, DWORD flags) {
    CString priority = u"VMR9R";
    const CString* undecoded = nullptr;
    if ((flags & kGraphFlagDx11Render) != 0) {
        priority = u"DX11R";
        undecoded = &dialog.m_dx11rRendererFormats;
    } else if ((flags & kGraphFlagDx11Sources) != 0) {
        priority = u"DX11S";
        undecoded = &dialog.m_dx11sRendererFormats;
    } else if ((flags & kGraphFlagEvr) != 0) {
        priority = u"EVR9R:VMR9R";
    }
    if (undecoded != nullptr) {
        CString formats;
        const HRESULT hr = ParseXmlFragmentText(undecoded->str(), formats);
        if (FAILED(hr)) {
            writer.Fail(hr);
        }
        writer.Append(u"videostream", u"<nodecode>" + formats + u"</nodecode>");
    }
    if (settings.type == SOURCE_KIND_MEDIA_FILE) {
        priority += u":NULL";
    }
    writer.Set(u"target\\video\\rendprior", priority);
}

void WriteCommonKeys(ConfigurationWriter& writer, const CSettings& dialog,
                     const CVideoSourcePlace& settings, DWORD flags, HWND eventWindow,
                     UINT eventMessage, INT64 instance) {
    WriteRendererPriority(writer, dialog, settings, flags);
    if (eventWindow != nullptr) {
        writer.SetNumber(u"params\\event\\window",
                         static_cast<INT64>(reinterpret_cast<std::intptr_t>(eventWindow)));
        CString message;
        message.Format(u"%d", static_cast<int>(eventMessage));
        writer.Set(u"params\\event\\message", message);
        writer.SetNumber(u"params\\event\\instdata", instance);
    } else {
        writer.Set(u"params\\event\\enable", u"0");
    }
    writer.Ensure(u"target\\audio");
    writer.Set(u"target\\audio\\NullRenderer", u"1");
    if (dialog.AudioEngineMixesSources()) {
        writer.Set(u"target\\audio\\wasapi", u"custom");
    }
}

// The options an RTSP address gets: the transport and the time-out it does not name itself,
// after its own options ("\\") or as the whole options part.
CString RtspOptions(const CString& base) {
    const int marker = base.Find(u"\\\\");
    if (marker < 0) {
        return u"\\\\rtsp_transport:tcp&stimeout:3000000";
    }
    const std::u16string_view options = std::u16string_view(base.str()).substr(marker + 2);
    CString added;
    if (!options.starts_with(u"rtsp_transport:") &&
        options.find(u"&rtsp_transport:") == std::u16string_view::npos) {
        added += u"&rtsp_transport:tcp";
    }
    if (!options.starts_with(u"stimeout:") &&
        options.find(u"&stimeout:") == std::u16string_view::npos) {
        added += u"&stimeout:3000000";
    }
    return added;
}

void WriteFileKeys(ConfigurationWriter& writer, const CSettings& dialog,
                   const CVideoSourcePlace& settings, DWORD flags) {
    if ((flags & kGraphFlagEvr) != 0) {
        INT animated = 0;
        if (ClassifySourceText(settings.item, animated) == SOURCE_KIND_MEDIA_FILE &&
            animated != 0) {
            writer.Set(u"target\\video\\rendprior", u"VMR9R");
        }
    }
    for (const WCHAR* path :
         {u"videostream\\checkdecoder", u"audiostream\\checkdecoder", u"videostream\\optional",
          u"audiostream\\optional", u"videostream\\native", u"target\\video\\trydirect",
          u"target\\video\\trydecoder", u"target\\video\\extcopy", u"videostream\\nostrm"}) {
        writer.Set(path, u"1");
    }
    if (settings.item.str().starts_with(u"oslndi:")) {
        writer.Set(u"audiostream\\capturelatency", u"100");
        writer.Set(u"target\\video\\rendprior", u"DX11S");
    }
    const int star = settings.item.Find(u'*');
    const CString base = star >= 0 ? settings.item.Left(star) : settings.item;
    CString options;
    if (BeginsNoCase(base, u"rtsp://")) {
        options = RtspOptions(base);
    }
    CString file;
    file.Format(u"%s%s*0", base.GetString(), options.GetString());
    writer.Set(u"source\\type", u"file");
    writer.Set(u"source\\videofile", file);
    writer.Set(u"source\\audiofile", file);
    writer.Set(u"source\\extreader", (flags & kGraphFlagExternalReader) != 0 ? u"1" : u"0");
    writer.SetNumber(u"source\\intsplitter", dialog.m_experimental.zorvicter);
}

// A DeckLink moniker names the card's interface as the system listed it at some start; the
// device of the same card listed now gives the text to open.
void RefreshDeckLinkMoniker(CString& video) {
    CString wanted = video;
    if (!NormalizeDeckLinkMoniker(wanted)) {
        return;
    }
    CJXMediaEnumVSrc devices;
    for (const CJXMediaEnumDev& device : devices.devices) {
        CString listed = device.disp;
        NormalizeDeckLinkMoniker(listed);
        if (listed.CompareNoCase(wanted) == 0) {
            video = device.disp;
            return;
        }
    }
}

// "clsid:<class>:<device>" names the filter class to open the device with; the class must be
// one the system or this program names.
HRESULT SplitDeviceClass(CString& text, CString& filterClass) {
    filterClass.Empty();
    if (!text.str().starts_with(u"clsid:")) {
        return S_OK;
    }
    SplitAtChar(filterClass, text, text.Mid(6).GetString(), u':');
    return IsNamedCaptureClass(filterClass) ? S_OK : E_INVALIDARG;
}

void WriteDeviceEntries(ConfigurationWriter& writer, const CVideoSourcePlace& settings,
                        const GraphDecisions& decisions) {
    CString video = settings.item;
    CString audio = settings.itemaudio;
    RefreshDeckLinkMoniker(video);
    if (decisions.smartCameraMode == 2) {
        video = u"clsid:" + ClassText(kRealSenseGreenScreenFilterClass) + u":" + video;
    }
    if (settings.LiveSrcMode == 1 &&
        BeginsNoCase(video, u"@device:pnp:\\\\?\\decklink#avstream#")) {
        video = u"clsid:" + ClassText(kDeckLinkSourceFilterClass) + u":" + video;
    }
    CString videoClass;
    CString audioClass;
    HRESULT hr = SplitDeviceClass(video, videoClass);
    if (SUCCEEDED(hr)) {
        hr = SplitDeviceClass(audio, audioClass);
    }
    if (FAILED(hr)) {
        writer.Fail(hr);
        return;
    }
    if ((decisions.flags & kGraphFlagAudioDevice) != 0) {
        writer.Set(u"source\\audioclsid", videoClass);
        writer.Set(u"source\\audiodev", video);
        writer.Set(u"audiostream\\timeshift", u"2000000");
        return;
    }
    writer.Set(u"source\\videoclsid", videoClass);
    writer.Set(u"source\\videodev", video);
    if (settings.itemaudio == u"none") {
        writer.Set(u"source\\audioint", u"0");
    } else if (!settings.itemaudio.IsEmpty()) {
        writer.Set(u"source\\audioclsid", audioClass);
        writer.Set(u"source\\audiodev", audio);
        writer.Set(u"source\\audioint", u"0");
        writer.Set(u"audiostream\\timeshift", u"2000000");
    } else if (videoClass.IsEmpty()) {
        CString key = video;
        key.MakeUpper();
        const KnownFilterTable& table = Globals().knownFilters;
        const auto known = FindByKeyOrPrefix(table, key.GetString());
        if (known != table.end() && !known->second.companionAudioClass.IsEmpty()) {
            writer.Set(u"source\\audioclsid", known->second.companionAudioClass);
            writer.Set(u"source\\audioformat", u"1");
        }
    }
}

void WriteDeviceKeys(ConfigurationWriter& writer, const CVideoSourcePlace& settings,
                     const GraphDecisions& decisions) {
    const CaptureCardPlan& card = decisions.card;
    writer.Set(u"source\\type", u"live");
    writer.Set(u"source\\specialtune", card.cardName);
    if (card.forceStream) {
        writer.Set(u"source\\forcestream", u"1");
    }
    if (decisions.cardDecoders) {
        writer.Set(u"videostream\\nodec", u"1");
        writer.Set(u"audiostream\\nodec", u"1");
        writer.Set(u"target\\video\\extcopy", u"0");
    } else if (card.streamDelayOnly) {
        writer.Set(u"videostream\\nodec", u"1");
        writer.Set(u"target\\video\\extcopy", u"0");
    } else if (decisions.smartCameraMode == 1) {
        writer.Set(u"target\\video\\extcopy", u"0");
    }
    if (decisions.smartCameraMode == 3) {
        writer.Set(u"target\\video\\dx11r\\SupportedAlphaPin", u"1");
        writer.Set(u"target\\video\\dx11s\\SupportedAlphaPin", u"1");
    }
    if (settings.LiveClockSync == 2) {
        writer.Set(u"target\\video\\extsync", u"1");
    }
    writer.Set(u"target\\video\\trydirect", u"2");
    if (card.directCopy) {
        writer.Set(u"target\\video\\trydirect", u"0");
        writer.Set(u"target\\video\\trydecoder", u"0");
        writer.Set(u"target\\video\\extcopy", u"1");
    }
    writer.SetNumber(u"videostream\\timeshift",
                     card.streamDelayOnly ? kStreamDelayOnlyTimeShift : 0);
    writer.Set(u"source\\audioint", u"1");
    writer.Set(u"audiostream\\capturelatency", u"100");
    if (!settings.item.IsEmpty()) {
        WriteDeviceEntries(writer, settings, decisions);
    }
}

void WriteAudioHints(ConfigurationWriter& writer, const CVideoSourcePlace& settings, DWORD flags) {
    if ((flags & kGraphFlagTransitionMedia) != 0) {
        writer.Set(u"target\\audio\\DShowWasapi", u"0");
    }
    if (BeginsNoCase(settings.item, u"rtsp://")) {
        writer.Set(u"target\\audio\\DShowWasapi", u"1");
    }
}

}  // namespace

HRESULT BuildGraphConfiguration(const CVideoSourcePlace& settings, CString& configuration,
                                const CSettings& dialogSettings, DWORD flags, HWND eventWindow,
                                UINT eventMessage, INT64 instance) {
    GraphTemplate plan;
    HRESULT hr = ParseSettingsTexts(settings, dialogSettings, plan);
    if (FAILED(hr)) {
        return hr;
    }
    const GraphDecisions decisions = Decide(settings, flags, plan);
    CJXXMLParser document;
    hr = document.Load(haldor::sources::ComposeGraphTemplate(plan).GetString(), false);
    if (FAILED(hr)) {
        return hr;
    }
    ConfigurationWriter writer(document);
    WriteCommonKeys(writer, dialogSettings, settings, decisions.flags, eventWindow, eventMessage,
                    instance);
    if (settings.type == SOURCE_KIND_MEDIA_FILE) {
        WriteFileKeys(writer, dialogSettings, settings, decisions.flags);
    } else if (settings.type == SOURCE_KIND_CAPTURE_DEVICE) {
        WriteDeviceKeys(writer, settings, decisions);
    }
    WriteAudioHints(writer, settings, decisions.flags);
    if (FAILED(writer.Result())) {
        return writer.Result();
    }
    BSTR xml = nullptr;
    hr = document.GetXml(&xml);
    if (SUCCEEDED(hr)) {
        configuration = CString(xml, static_cast<int>(SysStringLen(xml)));
    }
    SysFreeString(xml);
    return hr;
}
