#include "engines/audio/audio_object.h"

#include <algorithm>

#include "engines/audio/audio_engine_module.h"
#include "engines/engine_support/call_journal.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/text/convert.h"
#include "platform/text/number_parse.h"

namespace haldor::audio {
namespace {

bool TooLong(const WCHAR* text) {
    return std::u16string_view(text).size() > kMaxValueChars;
}

}  // namespace

HRESULT AsPushSource(IUnknown* customSource, ComPtr<IZorvicAudioEnginePushSource>* pushSource) {
    pushSource->Reset();
    if (customSource == nullptr) {
        return S_OK;
    }
    return customSource->QueryInterface(uuidof<IZorvicAudioEnginePushSource>(),
                                        reinterpret_cast<void**>(pushSource->GetAddressOf()));
}

AudioObject::AudioObject(std::shared_ptr<AudioEngineCore> core,
                         AudioEngineCore::ObjectHandle handle, std::shared_ptr<SinkState> sinkState)
    : m_core(std::move(core)),
      m_handle(handle),
      m_sink(new AudioSink(std::move(sinkState))),
      m_live(LiveObjects(), this, "audio object") {}

AudioObject::~AudioObject() {
    if (m_pushSource) {
        m_pushSource->SetSink(nullptr);
    }
    m_core->RemoveObject(m_handle);
}

HRESULT AudioObject::UsePushSource(IZorvicAudioEnginePushSource* source) {
    ComPtr<IZorvicAudioEnginePushSource> old;
    {
        std::lock_guard lock(m_sourceLock);
        if (m_pushSource.Get() == source) {
            return S_OK;
        }
        old = m_pushSource;
    }
    if (old) {
        old->SetSink(nullptr);
    }
    HRESULT hr = source == nullptr ? S_OK : source->SetSink(m_sink.Get());
    std::lock_guard lock(m_sourceLock);
    m_pushSource = SUCCEEDED(hr) ? source : nullptr;
    return hr;
}

HRESULT AudioObject::Journaled(const char* operation, std::string arguments, HRESULT result) {
    m_core->Journal().Record(Utf16ToUtf8(m_core->ObjectId(m_handle)), operation,
                             std::move(arguments), result);
    return result;
}

HRESULT AudioObject::ScriptedFailure(const char* operation, const std::string& arguments) {
    HRESULT failure = m_core->Failures().Take(operation, Utf16ToUtf8(m_core->ObjectId(m_handle)));
    return FAILED(failure) ? Journaled(operation, arguments, failure) : S_OK;
}

HRESULT AudioObject::ReadFlag(const WCHAR* path, LONG* value) {
    std::string arguments = JournalText(path);
    if (HRESULT failure = ScriptedFailure("ReadFlag", arguments); FAILED(failure)) {
        return failure;
    }
    if (path == nullptr || value == nullptr) {
        return Journaled("ReadFlag", arguments, E_POINTER);
    }
    std::optional<std::u16string> text = m_core->ReadValue(m_handle, path);
    *value = text ? ParseLong(*text, 10) : 0;
    return Journaled("ReadFlag", arguments, text ? S_OK : S_FALSE);
}

HRESULT AudioObject::ReadText(const WCHAR* path, BSTR* text) {
    std::string arguments = JournalText(path);
    if (HRESULT failure = ScriptedFailure("ReadText", arguments); FAILED(failure)) {
        return failure;
    }
    if (path == nullptr || text == nullptr) {
        return Journaled("ReadText", arguments, E_POINTER);
    }
    *text = nullptr;
    std::optional<std::u16string> value = m_core->ReadValue(m_handle, path);
    if (!value) {
        return Journaled("ReadText", arguments, E_NOTFOUND);
    }
    *text = SysAllocStringLen(value->data(), static_cast<UINT>(value->size()));
    return Journaled("ReadText", arguments, *text == nullptr ? E_OUTOFMEMORY : S_OK);
}

HRESULT AudioObject::SetText(const WCHAR* path, const WCHAR* value) {
    std::string arguments = JournalText(path) + "=" + JournalText(value);
    if (HRESULT failure = ScriptedFailure("SetText", arguments); FAILED(failure)) {
        return failure;
    }
    if (path == nullptr || value == nullptr) {
        return Journaled("SetText", arguments, E_POINTER);
    }
    if (TooLong(path) || TooLong(value)) {
        return Journaled("SetText", arguments, E_INVALIDARG);
    }
    return Journaled("SetText", arguments, m_core->WriteValue(m_handle, path, value));
}

HRESULT AudioObject::GetDescription(BSTR* description) {
    if (HRESULT failure = ScriptedFailure("GetDescription", {}); FAILED(failure)) {
        return failure;
    }
    if (description == nullptr) {
        return Journaled("GetDescription", {}, E_POINTER);
    }
    std::u16string text = m_core->Description(m_handle);
    *description = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return Journaled("GetDescription", {}, *description == nullptr ? E_OUTOFMEMORY : S_OK);
}

HRESULT AudioObject::Update(const WCHAR* description, IUnknown* customSource) {
    std::string arguments = JournalText(description);
    if (customSource != nullptr) {
        arguments += " +custom";
    }
    if (HRESULT failure = ScriptedFailure("Update", arguments); FAILED(failure)) {
        return failure;
    }
    xml::DocumentPtr document;
    HRESULT hr = ParseAudioDescription(description, &document);
    ComPtr<IZorvicAudioEnginePushSource> pushSource;
    if (SUCCEEDED(hr)) {
        hr = AsPushSource(customSource, &pushSource);
    }
    if (SUCCEEDED(hr)) {
        hr = m_core->ReplaceDescription(m_handle, std::move(document));
    }
    if (SUCCEEDED(hr)) {
        hr = UsePushSource(pushSource.Get());
    }
    return Journaled("Update", arguments, hr);
}

HRESULT AudioObject::ReadSamples(LONGLONG time, LONG frames, float* samples) {
    if (samples == nullptr) {
        return E_POINTER;
    }
    if (frames < 0 || frames > kMaxReadFrames) {
        return E_INVALIDARG;
    }
    m_core->MixSamples(m_handle, MixFrameAt(std::max<LONGLONG>(time, 0)),
                       static_cast<std::size_t>(frames), samples);
    return S_OK;
}

}  // namespace haldor::audio
