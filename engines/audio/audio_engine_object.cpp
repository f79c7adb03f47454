#include "engines/audio/audio_engine_object.h"

#include <new>

#include "engines/audio/audio_engine_module.h"
#include "engines/audio/audio_object.h"
#include "engines/engine_support/call_journal.h"
#include "platform/text/convert.h"
#include "platform/ui/message_queue.h"

namespace haldor::audio {
namespace {

std::string FormatText(const WAVEFORMATEX& format) {
    return "tag=" + std::to_string(format.wFormatTag) +
           " channels=" + std::to_string(format.nChannels) +
           " rate=" + std::to_string(format.nSamplesPerSec) +
           " bits=" + std::to_string(format.wBitsPerSample) +
           " align=" + std::to_string(format.nBlockAlign);
}

// A new BSTR of the text, or null for none; false when memory ran out.
bool AllocateText(const std::optional<std::u16string>& text, BSTR* out) {
    *out = nullptr;
    if (!text) {
        return true;
    }
    *out = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
    return *out != nullptr;
}

}  // namespace

AudioEngine::AudioEngine(IUnknown* outer)
    : ComObject(outer),
      m_core(std::make_shared<AudioEngineCore>()),
      m_live(LiveObjects(), this, "audio engine") {}

AudioEngine::~AudioEngine() {
    std::lock_guard lock(m_workerLock);
    m_worker.reset();
}

HRESULT AudioEngine::Journaled(const char* operation, std::string arguments, HRESULT result) {
    m_core->Journal().Record({}, operation, std::move(arguments), result);
    return result;
}

HRESULT AudioEngine::ScriptedFailure(const char* operation, const std::string& arguments) {
    HRESULT failure = m_core->Failures().Take(operation);
    return FAILED(failure) ? Journaled(operation, arguments, failure) : S_OK;
}

HRESULT AudioEngine::SetFormat(const WAVEFORMATEX* format) {
    std::string arguments = format == nullptr ? "(null)" : FormatText(*format);
    if (HRESULT failure = ScriptedFailure("SetFormat", arguments); FAILED(failure)) {
        return failure;
    }
    if (format == nullptr) {
        return Journaled("SetFormat", arguments, E_POINTER);
    }
    return Journaled("SetFormat", arguments, m_core->SetFormat(*format));
}

HRESULT AudioEngine::SetCaptureLatency(LONGLONG latency, const WCHAR* options) {
    std::string arguments = std::to_string(latency) + "," + JournalText(options);
    if (HRESULT failure = ScriptedFailure("SetCaptureLatency", arguments); FAILED(failure)) {
        return failure;
    }
    if (latency < 0 ||
        (options != nullptr && std::u16string_view(options).size() > kMaxValueChars)) {
        return Journaled("SetCaptureLatency", arguments, E_INVALIDARG);
    }
    m_core->SetCaptureLatency(latency, options == nullptr ? std::u16string() : options);
    return Journaled("SetCaptureLatency", arguments, S_OK);
}

HRESULT AudioEngine::AttachObject(const WCHAR* name, LONG reserved, IUnknown* object) {
    std::string arguments = JournalText(name) + "," + std::to_string(reserved) +
                            (object == nullptr ? ",(null)" : ",object");
    if (HRESULT failure = ScriptedFailure("AttachObject", arguments); FAILED(failure)) {
        return failure;
    }
    if (name == nullptr) {
        return Journaled("AttachObject", arguments, E_POINTER);
    }
    if (std::u16string_view(name).empty() || std::u16string_view(name).size() > kMaxValueChars) {
        return Journaled("AttachObject", arguments, E_INVALIDARG);
    }
    m_core->SetNamedObject(name, object);
    return Journaled("AttachObject", arguments, S_OK);
}

HRESULT AudioEngine::Switch(LONG on) {
    std::string arguments = std::to_string(on);
    if (HRESULT failure = ScriptedFailure("Switch", arguments); FAILED(failure)) {
        return failure;
    }
    std::unique_ptr<MeterWorker> stopped;  // joined after the lock
    {
        std::lock_guard lock(m_workerLock);
        if (on != 0 && !m_worker) {
            m_worker = std::make_unique<MeterWorker>(m_core);
        } else if (on == 0) {
            stopped = std::move(m_worker);
        }
    }
    return Journaled("Switch", arguments, S_OK);
}

bool AudioEngine::WorkerRunning() {
    std::lock_guard lock(m_workerLock);
    return m_worker != nullptr;
}

HRESULT AudioEngine::CreateObject(const WCHAR* description, IUnknown* customSource,
                                  IZorvicAudioObject** object) {
    std::string arguments = JournalText(description);
    if (customSource != nullptr) {
        arguments += " +custom";
    }
    if (HRESULT failure = ScriptedFailure("CreateObject", arguments); FAILED(failure)) {
        return failure;
    }
    if (object == nullptr) {
        return Journaled("CreateObject", arguments, E_POINTER);
    }
    *object = nullptr;
    xml::DocumentPtr document;
    HRESULT hr = ParseAudioDescription(description, &document);
    ComPtr<IZorvicAudioEnginePushSource> pushSource;
    if (SUCCEEDED(hr)) {
        hr = AsPushSource(customSource, &pushSource);
    }
    auto sinkState = std::make_shared<SinkState>();
    AudioEngineCore::ObjectHandle handle = 0;
    if (SUCCEEDED(hr)) {
        hr = m_core->AddObject(std::move(document), sinkState, &handle);
    }
    if (FAILED(hr)) {
        return Journaled("CreateObject", arguments, hr);
    }
    ComPtr<AudioObject> created(new (std::nothrow) AudioObject(m_core, handle, sinkState));
    if (!created) {
        m_core->RemoveObject(handle);
        return Journaled("CreateObject", arguments, E_OUTOFMEMORY);
    }
    hr = created->UsePushSource(pushSource.Get());
    if (FAILED(hr)) {
        return Journaled("CreateObject", arguments, hr);
    }
    *object = created.Detach();
    return Journaled("CreateObject", arguments, S_OK);
}

HRESULT AudioEngine::SetNotificationWindow(HWND window, UINT message, LONG_PTR reserved) {
    std::string arguments = std::string(window == nullptr ? "(null)" : "window") + "," +
                            std::to_string(message) + "," + std::to_string(reserved);
    if (HRESULT failure = ScriptedFailure("SetNotificationWindow", arguments); FAILED(failure)) {
        return failure;
    }
    m_core->SetNotificationWindow(window, message);
    return Journaled("SetNotificationWindow", arguments, S_OK);
}

HRESULT AudioEngine::GetNextEvent(BSTR* objectId, BSTR* eventClass, BSTR* type, BSTR* data) {
    if (HRESULT failure = ScriptedFailure("GetNextEvent", {}); FAILED(failure)) {
        return failure;
    }
    if (objectId == nullptr || eventClass == nullptr || type == nullptr || data == nullptr) {
        return Journaled("GetNextEvent", {}, E_POINTER);
    }
    *objectId = *eventClass = *type = *data = nullptr;
    AudioEvent event;
    if (!m_core->TakeEvent(&event)) {
        return Journaled("GetNextEvent", {}, S_FALSE);
    }
    if (!AllocateText(event.objectId, objectId) || !AllocateText(event.eventClass, eventClass) ||
        !AllocateText(event.type, type) || !AllocateText(event.data, data)) {
        for (BSTR* text : {objectId, eventClass, type, data}) {
            SysFreeString(*text);
            *text = nullptr;
        }
        return Journaled("GetNextEvent", {}, E_OUTOFMEMORY);
    }
    std::string arguments =
        Utf16ToUtf8(event.objectId.value_or(u"")) + "," + Utf16ToUtf8(event.type.value_or(u""));
    return Journaled("GetNextEvent", arguments, S_OK);
}

}  // namespace haldor::audio
