// The final mix: the audio engine object that sums every audio object of the dialog, and the
// sources' own sound at the speakers' level, for the outputs.
#include "app/audio_object_text.h"
#include "app/main_dialog.h"
#include "devices/audio_engine_sources_mix.h"
#include "devices/audio_mix_description.h"

HRESULT CHaldorDlg::BuildFinalMix() {
    // An object is mixed unless its "custom\mixtrack" says 0; its own volume effect sets its
    // level, so each enters at full level.
    AudioMixDescription description;
    HRESULT hr = description.Start({{u"id", u"finalmix"}, {u"source", u"mix"}});
    for (auto entry = m_audioObjects.begin(); SUCCEEDED(hr) && entry != m_audioObjects.end();
         ++entry) {
        IZorvicAudioObject* const object = entry->second.Get();
        LONG mixTrack = 0;
        hr = object->ReadFlag(u"custom\\mixtrack", &mixTrack);
        if (FAILED(hr) || (hr == S_OK && mixTrack == 0)) {
            continue;
        }
        CString id;
        hr = ReadAudioObjectText(object, u"id", id);
        if (SUCCEEDED(hr)) {
            hr = description.Append(u"object",
                                    {{u"id", id.str()}, {u"level", u"1"}, {u"enable", u"1"}});
        }
    }
    if (SUCCEEDED(hr) && m_audioSourcesMix) {
        // The sources' own sound plays through the speakers.
        CString level;
        level.Format(u"%f", static_cast<double>(m_settings.m_speakersVolume) / 100.0);
        CString enable;
        enable.Format(u"%d", static_cast<int>(m_settings.m_captureSpeakers));
        hr = description.Append(u"object", {{u"id", m_audioSourcesMix->Id().str()},
                                            {u"level", level.str()},
                                            {u"enable", enable.str()}});
    }
    CString text;
    if (SUCCEEDED(hr)) {
        hr = description.GetText(text);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (m_finalMix) {
        return m_finalMix->Update(text.GetString(), nullptr);
    }
    if (!m_audioEngine) {
        return E_UNEXPECTED;
    }
    return m_audioEngine->CreateObject(text.GetString(), nullptr,
                                       m_finalMix.ReleaseAndGetAddressOf());
}
