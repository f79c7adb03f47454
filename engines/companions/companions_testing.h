// Test hooks of the small companion objects: the journal of every call (object = the kind:
// "ProcessId", "CameraConsumers", "CaptureCard", "ConfigurationSupplier", "AudioProxyChannel",
// "AudioProxyServer", "GameControl", "NoiseSuppression", "MediaInformation",
// "SystemAudioCapture", "CaptureBox"), failures scripted by operation and kind, the answers tests
// choose, the simulated application streams, and the live objects. The simulated games the
// configuration supplier and the game-control component follow are set through
// engines/engine_support/simulated_games_testing.h. Never included by the host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engines/companions/system_audio_interfaces.h"
#include "engines/engine_support/call_journal.h"
#include "engines/engine_support/live_objects.h"
#include "engines/engine_support/scripted_failures.h"
#include "platform/com/com_ptr.h"

namespace haldor::companions {
class SystemAudioCapture;
}

namespace companions_testing {

CallJournal& Journal();
// ScriptedFailures::Add(operation, result, times, kind).
ScriptedFailures& Failures();
LiveObjectRegistry& LiveObjects();

// The running-games XML the configuration supplier answers in place of the list built from the
// simulated games, until ResetCompanions.
void SetRunningGames(std::u16string xml);
// What the noise-suppression probe answers.
void SetNoiseSuppressionSupport(HRESULT answer);
// Whether the capture-card companion, the capture box's source and the camera consumers can be
// created.
void SetCaptureCardCreatable(bool creatable);
void SetCaptureBoxCreatable(bool creatable);
void SetCameraConsumersCreatable(bool creatable);
// The DeckLink device text of a capture device.
void SetDeckLinkDeviceText(std::u16string displayName, std::u16string deviceText);
// Back to the default answers; clears the journal and the scripted failures.
void ResetCompanions();

// The text a process-id object was told; nothing for another object.
std::optional<std::u16string> ProcessIdText(IUnknown* object);

// The simulated applications of a system-audio capture companion.
class SystemAudioHooks {
public:
    // Nothing for an object that is no such companion.
    static std::optional<SystemAudioHooks> Of(IUnknown* companion);

    HRESULT CreateStream(const WAVEFORMATEX& format, ComPtr<IAudioClient>* stream);
    HRESULT DestroyStream(IAudioClient* stream);
    HRESULT EnableStream(IAudioClient* stream, bool enabled);
    HRESULT ChangeStreamVolume(IAudioClient* stream, const std::vector<float>& volumes);
    HRESULT PushBuffer(IAudioClient* stream, std::vector<BYTE> bytes);
    // Waits (bounded in real time) until the callback has been called for everything so far.
    bool WaitUntilDelivered();
    DWORD CallbackThreadId();

private:
    explicit SystemAudioHooks(haldor::companions::SystemAudioCapture* companion)
        : m_companion(companion) {}
    haldor::companions::SystemAudioCapture* m_companion;
};

}  // namespace companions_testing
