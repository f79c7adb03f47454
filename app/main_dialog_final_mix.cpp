// The final mix: the audio engine object that sums every audio object of the dialog, and the
// sources' own sound at the speakers' level, for the outputs.
#include <vector>

#include "app/audio_object_text.h"
#include "app/main_dialog.h"
#include "common/xml/xml_parser.h"
#include "devices/audio_engine_sources_mix.h"

HRESULT CHaldorDlg::BuildFinalMix() {
    // An object is mixed unless its "custom\mixtrack" says 0; its own volume effect sets its
    // level, so each enters at full level.
    std::vector<CString> childIds;
    CString skeleton = u"<object id=\"finalmix\" source=\"mix\">";
    for (const auto& [key, object] : m_audioObjects) {
        LONG mixTrack = 0;
        HRESULT hr = object->ReadFlag(u"custom\\mixtrack", &mixTrack);
        if (FAILED(hr)) {
            return hr;
        }
        if (hr == S_FALSE || mixTrack != 0) {
            CString id;
            hr = ReadAudioObjectText(object.Get(), u"id", id);
            if (FAILED(hr)) {
                return hr;
            }
            childIds.push_back(id);
            skeleton += u"<object id=\"\" level=\"1\" enable=\"1\" />";
        }
    }
    if (m_audioSourcesMix) {
        childIds.push_back(m_audioSourcesMix->Id());
        skeleton.AppendFormat(u"<object id=\"\" level=\"%f\" enable=\"%d\" />",
                              static_cast<double>(m_settings.m_speakersVolume) / 100.0,
                              static_cast<int>(m_settings.m_captureSpeakers));
    }
    skeleton += u"</object>";

    // The ids are the objects' own texts: the document writes them escaped.
    CJXXMLParser document;
    HRESULT hr = document.Load(skeleton.GetString(), false);
    for (std::size_t i = 0; SUCCEEDED(hr) && i < childIds.size(); ++i) {
        CString path;
        path.Format(u"object %u\\id", static_cast<unsigned>(i));
        hr = document.SetAttribute(path.GetString(), childIds[i].GetString());
    }
    BSTR xml = nullptr;
    if (SUCCEEDED(hr)) {
        hr = document.GetXml(&xml);
    }
    const CString description(xml, static_cast<int>(SysStringLen(xml)));
    SysFreeString(xml);
    if (FAILED(hr)) {
        return hr;
    }
    if (m_finalMix) {
        return m_finalMix->Update(description.GetString(), nullptr);
    }
    if (!m_audioEngine) {
        return E_UNEXPECTED;
    }
    return m_audioEngine->CreateObject(description.GetString(), nullptr,
                                       m_finalMix.ReleaseAndGetAddressOf());
}
