// The sound of one of the machine's audio devices as the engines mix it, named as their
// descriptions name it: "default" (and "default:0") is what the default render endpoint plays,
// heard through its loopback; "default:1" the default capture endpoint; any other text an
// endpoint id (a capture endpoint is heard, a render endpoint through its loopback).
//
// It is captured through the platform's audio client at the format asked for, converted to the
// mix (48 kHz, two float channels) and kept for a few seconds by mix frame, where it was heard on
// the platform clock, so that readers a little behind the clock (recordings) find it. The
// capture opens when the object is made and is drained whenever its sound is read; it is closed
// while nobody listens (Listen). When its
// device goes (or the server with it) it hears nothing, and it tries to open again once a
// second; one that follows a default moves with it.
//
// Thread-safe; its calls go to the platform's audio client under its own lock.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/coreaudio/frame_converter.h"
#include "platform/coreaudio/placed_sound.h"

namespace haldor::sound {

// The endpoint a device name stands for now ("default", "default:0", "default:1" or an id), and
// whether it is heard through its loopback (a render endpoint); empty when there is none.
std::u16string DeviceEndpointId(std::u16string_view source, bool* loopback);

struct CaptureFormat {
    DWORD rate = 48000;
    WORD channels = 2;
};

class EndpointCapture {
public:
    EndpointCapture(std::u16string source, CaptureFormat format);
    ~EndpointCapture();
    EndpointCapture(const EndpointCapture&) = delete;
    EndpointCapture& operator=(const EndpointCapture&) = delete;

    // Whether `source` names a device this hears ("pid:" sources, "mix", "custom" and the empty
    // text do not).
    static bool Hears(std::u16string_view source);

    // Adds what was heard at the mix frames [first, first + frames), each channel times its gain,
    // to `out` (stereo frames), after taking in what the device has.
    void AddTo(LONGLONG first, std::size_t frames, const std::array<float, 2>& gains, float* out);
    // Takes in what the device has.
    void Pump();
    // Whether the device is heard: a capture nobody hears is closed, so that neither this
    // process nor the device's server wakes for it, and opens again with the first read after
    // it is heard again.
    void Listen(bool on);

private:
    // Under the lock.
    void OpenLocked();
    void CloseLocked();
    void DrainLocked();

    const std::u16string m_source;
    const CaptureFormat m_format;
    std::mutex m_lock;
    ComPtr<IAudioClient> m_client;
    ComPtr<IAudioCaptureClient> m_capture;
    std::u16string m_endpoint;    // the one open
    ULONGLONG m_seenChanges = 0;  // the endpoint changes seen when it was opened
    ULONGLONG m_nextTry = 0;      // when to try opening again (ms on the platform clock)
    bool m_listening = true;
    FrameConverter m_converter;
    PlacedSound m_sound;
    std::vector<float> m_stereo;
};

}  // namespace haldor::sound
