#include "engines/companions/companions_testing.h"

#include "engines/companions/companions.h"
#include "engines/companions/companions_module.h"
#include "engines/companions/process_id_object.h"
#include "engines/companions/system_audio_capture.h"

namespace companions_testing {

using namespace haldor::companions;

CallJournal& Journal() {
    return haldor::companions::Journal();
}

ScriptedFailures& Failures() {
    return haldor::companions::Failures();
}

LiveObjectRegistry& LiveObjects() {
    return haldor::companions::LiveObjects();
}

namespace {

// Changes the answers as `change` says, keeping the others.
template <class Change>
void ChangeAnswers(Change change) {
    CompanionAnswers answers = Answers();
    change(answers);
    SetAnswers(answers);
}

}  // namespace

void SetRunningGames(std::u16string xml) {
    ChangeAnswers([&](CompanionAnswers& answers) { answers.runningGamesXml = std::move(xml); });
}

void SetNoiseSuppressionSupport(HRESULT answer) {
    ChangeAnswers([&](CompanionAnswers& answers) { answers.noiseSuppressionSupport = answer; });
}

void SetCaptureCardCreatable(bool creatable) {
    ChangeAnswers([&](CompanionAnswers& answers) { answers.captureCardCreatable = creatable; });
}

void SetCaptureBoxCreatable(bool creatable) {
    ChangeAnswers([&](CompanionAnswers& answers) { answers.captureBoxCreatable = creatable; });
}

void SetCameraConsumersCreatable(bool creatable) {
    ChangeAnswers([&](CompanionAnswers& answers) { answers.cameraConsumersCreatable = creatable; });
}

void SetDeckLinkDeviceText(std::u16string displayName, std::u16string deviceText) {
    ChangeAnswers([&](CompanionAnswers& answers) {
        answers.deckLinkDeviceTexts[std::move(displayName)] = std::move(deviceText);
    });
}

void ResetCompanions() {
    SetAnswers({});
    SetCompanionJournal(true);
    Journal().Clear();
    Failures().Clear();
}

std::optional<std::u16string> ProcessIdText(IUnknown* object) {
    ComPtr<IZorvicProcessId> processId;
    if (object == nullptr ||
        FAILED(object->QueryInterface(uuidof<IZorvicProcessId>(),
                                      reinterpret_cast<void**>(processId.GetAddressOf())))) {
        return std::nullopt;
    }
    auto* ours = dynamic_cast<ProcessIdObject*>(processId.Get());
    return ours == nullptr ? std::nullopt : std::optional(ours->Text());
}

std::optional<SystemAudioHooks> SystemAudioHooks::Of(IUnknown* companion) {
    ComPtr<IZorvicSystemAudioCapture> capture;
    if (companion == nullptr ||
        FAILED(companion->QueryInterface(uuidof<IZorvicSystemAudioCapture>(),
                                         reinterpret_cast<void**>(capture.GetAddressOf())))) {
        return std::nullopt;
    }
    auto* ours = dynamic_cast<SystemAudioCapture*>(capture.Get());
    if (ours == nullptr) {
        return std::nullopt;
    }
    return SystemAudioHooks(ours);
}

HRESULT SystemAudioHooks::CreateStream(const WAVEFORMATEX& format, ComPtr<IAudioClient>* stream) {
    return m_companion->CreateStream(format, stream);
}

HRESULT SystemAudioHooks::DestroyStream(IAudioClient* stream) {
    return m_companion->DestroyStream(stream);
}

HRESULT SystemAudioHooks::EnableStream(IAudioClient* stream, bool enabled) {
    return m_companion->EnableStream(stream, enabled);
}

HRESULT SystemAudioHooks::ChangeStreamVolume(IAudioClient* stream,
                                             const std::vector<float>& volumes) {
    return m_companion->ChangeStreamVolume(stream, volumes);
}

HRESULT SystemAudioHooks::PushBuffer(IAudioClient* stream, std::vector<BYTE> bytes) {
    return m_companion->PushBuffer(stream, std::move(bytes));
}

bool SystemAudioHooks::WaitUntilDelivered() {
    return m_companion->WaitUntilDelivered();
}

DWORD SystemAudioHooks::CallbackThreadId() {
    return m_companion->CallbackThreadId();
}

}  // namespace companions_testing
