// The sound meters' messages: the meter graph's level words (1045) and the audio engine's events
// (1053). Levels go to the views' level meters, to view 0's page and to the pages that listen,
// and a meter graph that stops is reported as an aborted sound input.
#include <map>
#include <optional>

#include "app/main_dialog.h"
#include "app/meter_levels.h"
#include "control/events/escaped_script_text.h"
#include "devices/audio_engine_sources_mix.h"
#include "dialogs/props_dlg.h"
#include "htmlui/control_html_dlg.h"
#include "platform/ui/message_queue.h"

namespace {

using haldor::meters::MeterPair;

constexpr LONG kMeterGraphErrorText = EC_ERROR_TEXT;

// View 0 when it is active and its page has a browser.
CControlHtmlDlg* AttachedProgramPage(const CHaldorDlg& dialog) {
    CHaldorView* view = dialog.ActiveView(0);
    if (view == nullptr || !view->m_htmlPanel || view->m_htmlPanel->Browser() == nullptr) {
        return nullptr;
    }
    return view->m_htmlPanel.get();
}

void ShowOnActiveViews(CHaldorDlg& dialog, bool speakers, const MeterPair& levels) {
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        if (view && view->m_active != 0) {
            if (view->m_scenePanel) {
                const int pair[2] = {levels.first, levels.second};
                (speakers ? view->m_scenePanel->m_speakerVolume : view->m_scenePanel->m_micVolume)
                    .SetLevels(pair);
            }
        }
    }
}

// A text the audio engine handed out, freed with the holder.
class EngineText {
public:
    EngineText() = default;
    EngineText(const EngineText&) = delete;
    EngineText& operator=(const EngineText&) = delete;
    ~EngineText() { SysFreeString(m_text); }

    BSTR* Out() { return &m_text; }
    bool Present() const { return m_text != nullptr; }
    CString Text() const { return CString(m_text != nullptr ? m_text : u""); }

private:
    BSTR m_text = nullptr;
};

struct AudioEngineEvent {
    CString objectId;
    CString eventClass;
    CString type;
    CString data;
};

// The engine's next event: none when the queue is empty or the engine fails; an event that lacks
// a text is skipped as if it were not there.
std::optional<std::optional<AudioEngineEvent>> NextAudioEngineEvent(IZorvicAudioEngine& engine) {
    EngineText objectId;
    EngineText eventClass;
    EngineText type;
    EngineText data;
    if (engine.GetNextEvent(objectId.Out(), eventClass.Out(), type.Out(), data.Out()) != S_OK) {
        return std::nullopt;
    }
    if (!objectId.Present() || !eventClass.Present() || !type.Present() || !data.Present()) {
        return std::optional<AudioEngineEvent>{};
    }
    return std::optional<AudioEngineEvent>{
        AudioEngineEvent{objectId.Text(), eventClass.Text(), type.Text(), data.Text()}};
}

CString ReadObjectText(IZorvicAudioObject& object, const WCHAR* path) {
    EngineText text;
    if (FAILED(object.ReadText(path, text.Out()))) {
        return CString();
    }
    return text.Text();
}

// The audio object an event names, by the engine's id: an object of the mix by its name, or the
// internal sources mix while the engine mixes the sources.
struct NamedAudioObject {
    CString name;
    ComPtr<IZorvicAudioObject> object;
};

NamedAudioObject FindAudioObject(const CHaldorDlg& dialog, const CString& objectId) {
    for (const auto& [name, object] : dialog.m_audioObjects) {
        if (object && ReadObjectText(*object, u"id") == objectId) {
            return NamedAudioObject{name, object};
        }
    }
    const auto& mix = dialog.m_audioSourcesMix;
    if (mix && dialog.AudioEngineMixesSources() && mix->Id() == objectId) {
        CAutoLock lock(&mix->m_lock);
        return NamedAudioObject{u"_internal_sourcesmix", mix->m_mixObject};
    }
    return NamedAudioObject{};
}

void HandleAudioEngineEvent(CHaldorDlg& dialog, const AudioEngineEvent& event) {
    const NamedAudioObject found = FindAudioObject(dialog, event.objectId);
    const CString tag = found.object ? ReadObjectText(*found.object, u"tag") : CString();
    const DWORD audioMode = dialog.m_settings.m_experimental.audioengine;
    const bool meters = event.type == u"meters";
    if (found.object && meters && event.eventClass == u"meters" && audioMode != 0) {
        const MeterPair levels = haldor::meters::AudioEngineMeterPair(event.data);
        if (tag == u"microphone" || tag == u"speakers") {
            ShowOnActiveViews(dialog, tag == u"speakers", levels);
        }
    }
    const WCHAR* sinkEvent = meters ? u"meters-update3" : u"audio-engine";
    CControlHtmlDlg* page = AttachedProgramPage(dialog);
    const bool listened = dialog.m_eventHandlers.HasHandlers(sinkEvent) != FALSE;
    if (page == nullptr && !listened) {
        return;
    }
    CString script;
    if (meters) {
        script.Format(u"OnMetersUpdate3('%s', '%s', '%s', '%s', '%s');",
                      EscapedScriptText(found.name).GetString(), EscapedScriptText(tag).GetString(),
                      EscapedScriptText(event.objectId).GetString(),
                      EscapedScriptText(event.eventClass).GetString(),
                      EscapedScriptText(event.data).GetString());
    } else {
        script.Format(u"OnAudioEngineEvent('%s', '%s', '%s', '%s', '%s', '%s');",
                      EscapedScriptText(found.name).GetString(), EscapedScriptText(tag).GetString(),
                      EscapedScriptText(event.objectId).GetString(),
                      EscapedScriptText(event.eventClass).GetString(),
                      EscapedScriptText(event.type).GetString(),
                      EscapedScriptText(event.data).GetString());
    }
    if (page != nullptr && audioMode != 0) {
        page->ExecuteScript(script);
    }
    if (listened) {
        dialog.m_eventHandlers.RunScript(script, sinkEvent);
    }
}

}  // namespace

void CHaldorDlg::OnMeterEvent(LPARAM failure) {
    if (!m_microphoneGraph) {
        return;
    }
    if (failure != 0) {
        m_appEventQueue.PostSoundInputAbort(static_cast<UINT>(failure), nullptr);
        return;
    }
    const ComPtr<IJXMediaGraph> graph = m_microphoneGraph;
    std::map<INT, DWORD> levels;  // by meter id, ascending as the pages get them
    bool stopped = false;
    std::optional<UINT> failureCode;
    CString failureText;
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    while (SUCCEEDED(graph->GetNextEvent(&code, &param1, &param2, 0))) {
        if (code == EC_COMPLETE || code == EC_USERABORT) {
            stopped = true;
        } else if (code == EC_ERRORABORT || code == kMeterGraphErrorText) {
            stopped = true;
            failureCode = static_cast<UINT>(param1);
            if (code == kMeterGraphErrorText) {
                BSTR text = nullptr;
                if (SUCCEEDED(graph->GetText(u"state\\runerror", &text)) && text != nullptr) {
                    failureText = text;
                }
                SysFreeString(text);
            }
        } else if (code == EC_METER_LEVEL) {
            std::optional<LONG> meter;
            {
                CAutoLock lock(&m_metersLock);
                if (const auto found = m_meterTable.find(reinterpret_cast<IBaseFilter*>(param2));
                    found != m_meterTable.end()) {
                    meter = found->second;
                }
            }
            if (!meter) {
                continue;
            }
            const DWORD word = static_cast<DWORD>(param1);
            {
                CAutoLock lock(&m_metersLock);
                if (m_metersWindow != 0 && m_metersMessage > 0) {
                    PostMessageW(reinterpret_cast<HWND>(static_cast<INT_PTR>(m_metersWindow)),
                                 static_cast<UINT>(m_metersMessage), static_cast<WPARAM>(*meter),
                                 static_cast<LPARAM>(word));
                }
            }
            if (haldor::meters::IsKeptLevelWord(word)) {
                levels[*meter] = word;
            }
        }
    }

    const DWORD audioMode = m_settings.m_experimental.audioengine;
    const INT buttons = static_cast<INT>(m_settings.m_audioButtons);
    if (audioMode == 0) {
        const auto microphone = levels.find(buttons - 2);
        if (microphone != levels.end()) {
            ShowOnActiveViews(*this, false,
                              haldor::meters::LevelWordToMeterPair(microphone->second));
        }
        const auto speakers = levels.find(buttons - 1);
        if (speakers != levels.end()) {
            ShowOnActiveViews(*this, true, haldor::meters::LevelWordToMeterPair(speakers->second));
        }
    }

    CControlHtmlDlg* page = AttachedProgramPage(*this);
    const bool listened1 = m_eventHandlers.HasHandlers(u"meters-update") != FALSE;
    const bool listened2 = m_eventHandlers.HasHandlers(u"meters-update2") != FALSE;
    if (page != nullptr || listened1 || listened2) {
        CString updates;
        CString updates2;
        for (const auto& [meterId, word] : levels) {
            updates += haldor::meters::MetersUpdateCall(meterId, word, buttons);
            updates2 += haldor::meters::MetersUpdate2Call(meterId, word, buttons);
        }
        if (page != nullptr && audioMode == 0) {
            CString both = updates;
            both += updates2;
            page->ExecuteScript(both);
        }
        if (listened1) {
            m_eventHandlers.RunScript(updates, u"meters-update");
        }
        if (listened2) {
            m_eventHandlers.RunScript(updates2, u"meters-update2");
        }
    }

    if (stopped) {
        graph->SetText(u"state\\state", u"stopped");
    }
    if (stopped || failureCode) {
        m_appEventQueue.PostSoundInputAbort(failureCode.value_or(0), failureText.GetString());
    }
}

void CHaldorDlg::OnAudioEngineEvent() {
    if (!m_audioEngine) {
        return;
    }
    const ComPtr<IZorvicAudioEngine> engine = m_audioEngine;
    while (const auto event = NextAudioEngineEvent(*engine)) {
        if (*event) {
            HandleAudioEngineEvent(*this, **event);
        }
    }
}
