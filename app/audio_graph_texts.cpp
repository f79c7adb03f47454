#include "app/audio_graph_texts.h"

#include "app/microphone_mix_format.h"
#include "common/xml/xml_parser.h"

namespace {

// The effects of the processing chain that follow the first device, in order; the noise
// suppression and the second processor are there only while they are switched on.
struct ChainEffect {
    const WCHAR* id;
    const WCHAR* clsid;
};
constexpr ChainEffect kNoiseSuppression{u"NoiseSuppression",
                                        u"{614C7FC4-6177-4F35-BACB-29B666D3E451}"};
constexpr ChainEffect kGain{u"JXAudioGain", u"{B1367E5A-7B46-44F8-B8DD-AEA973561E75}"};
constexpr ChainEffect kSecondProcessor{u"JXAudioDSPSox", u"{A6ED2CE2-935B-4765-B45B-13318AFDFFF8}"};
constexpr ChainEffect kProcessor{u"JXAudioDSP", u"{61B5180C-CF9D-40C1-9E86-2FEA84879481}"};
constexpr ChainEffect kMeterAfterProcessing{u"JXVolumeMeterAfterDSP", u"JXVolumeMeter"};

void AppendEffect(CString& text, const ChainEffect& effect) {
    text.AppendFormat(u"<effect id=\"%s\" clsid=\"%s\" />", effect.id, effect.clsid);
}

CString ProcessingChain(const CSettings& settings) {
    CString chain;
    if (settings.m_noiseSuppression != 0) {
        AppendEffect(chain, kNoiseSuppression);
    }
    AppendEffect(chain, kGain);
    if (settings.m_soundSoxDsp != 0) {
        AppendEffect(chain, kSecondProcessor);
    }
    AppendEffect(chain, kProcessor);
    AppendEffect(chain, kMeterAfterProcessing);
    return chain;
}

// The graph control text leads; the capture format follows the microphone setting when it has
// a sample rate (the channel count as stored, 0 included).
HRESULT FinishText(const CSettings& settings, const CString& composed, bool emptySource,
                   CString& text) {
    CJXXMLParser document;
    HRESULT hr = document.Load(composed.GetString(), false);
    if (SUCCEEDED(hr) && emptySource) {
        hr = document.SetAttribute(u"source\\audioclsid", u"empty");
    }
    const DWORD sampleRate = settings.m_microphoneDevice[0];
    if (SUCCEEDED(hr) && sampleRate != 0) {
        // A rate without a channel count captures the mix format's default two channels; a
        // format of no channels would be no format at all.
        CString format;
        format.Format(u"%d/%d", static_cast<int>(sampleRate),
                      static_cast<int>(MicrophoneMixFormat(settings).nChannels));
        hr = document.SetAttribute(u"source\\audioformat", format.GetString());
    }
    BSTR xml = nullptr;
    if (SUCCEEDED(hr)) {
        hr = document.GetXml(&xml);
    }
    if (SUCCEEDED(hr)) {
        text = CString(xml, static_cast<int>(SysStringLen(xml)));
    }
    SysFreeString(xml);
    return hr;
}

CString AudioStreamStart(const CSettings& settings) {
    CString text;
    text.Format(u"<audiostream native=\"0\" capturelatency=\"%u\">",
                static_cast<unsigned>(settings.m_microphoneCaptureLatency));
    return text;
}

}  // namespace

HRESULT InputMixGraphText(const CSettings& settings, LONG mixSlotCount, CString& text) {
    CString composed = u"<configure>";
    composed += settings.m_audioGraphControl;
    composed +=
        u"<source type=\"live\" /><target type=\"graphsplitter\" />"
        u"<videostream native=\"0\"><params /></videostream>";
    composed += AudioStreamStart(settings);
    for (LONG slot = 0; slot < mixSlotCount; ++slot) {
        composed.AppendFormat(
            u"<effect id=\"JXFilterLoopbackMix%d\" clsid=\"JXFilterLoopbackMix\" />",
            static_cast<int>(slot));
        if (slot == 0) {
            composed += ProcessingChain(settings);
        }
    }
    composed +=
        u"<effect id=\"JXVolumeMeterOutput\" clsid=\"JXVolumeMeter\" /><params /></audiostream>"
        u"<params><event /></params></configure>";
    return FinishText(settings, composed, true, text);
}

HRESULT TrackGraphText(const CSettings& settings, CString& text) {
    CString composed = u"<configure>";
    composed += settings.m_audioGraphControl;
    composed +=
        u"<source type=\"live\" audioclsid=\"empty\" /><target type=\"graphsplitter\" />"
        u"<videostream native=\"0\"><params /></videostream>";
    composed += AudioStreamStart(settings);
    composed +=
        u"<effect id=\"JXFilterLoopbackMix\" clsid=\"JXFilterLoopbackMix\" /><params />"
        u"</audiostream><params><event enable=\"0\" /></params></configure>";
    return FinishText(settings, composed, false, text);
}

HRESULT MonitorGraphText(const CSettings& settings, CString& text) {
    // The output description is a fragment of the configuration: it must stand as whole
    // elements on its own, so that no text can close the target early or open parts around it.
    CJXXMLParser fragment;
    CString wrapped = u"<target>";
    wrapped += settings.m_soundMonitorConfiguration;
    wrapped += u"</target>";
    const HRESULT hr = fragment.Load(wrapped.GetString(), false);
    if (FAILED(hr)) {
        return E_INVALIDARG;
    }
    text =
        u"<configure><source type=\"graphsplitter\" />"
        u"<target type=\"render\" video=\"0\" audio=\"1\">";
    text += settings.m_soundMonitorConfiguration;
    text +=
        u"</target><params><event /></params><videostream native=\"0\"><params /></videostream>"
        u"<audiostream native=\"1\" capturelatency=\"50\"><params enable=\"0\" /></audiostream>"
        u"</configure>";
    return S_OK;
}

CString VirtualMicrophoneGraphText(const CSettings& settings, HWND window) {
    CString text = u"<configure>";
    text += settings.m_audioGraphControl;
    text +=
        u"<source type=\"graphsplitter\" /><target type=\"file\" filetype=\"JXForkProc\" />"
        u"<videostream native=\"0\"><params /></videostream>"
        u"<audiostream native=\"0\"><params copysample=\"1\" nonblocking=\"1\" /></audiostream>";
    text.AppendFormat(u"<params><event enable=\"0\" window=\"%I64d\" message=\"1046\" /></params>",
                      static_cast<INT64>(reinterpret_cast<intptr_t>(window)));
    text += u"</configure>";
    return text;
}
