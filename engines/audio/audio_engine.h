// The audio engine: named audio objects described by XML (`object` elements with an id, a source,
// effects and, for mixes, child `object` elements naming other objects), the mix format, and the
// events (meters and others) the host drains after the engine posts its notification message.
//
// Sources: "default" (loopback of the default render endpoint), "default:1" (the default capture
// endpoint), "pid:%u" (a process's sound), "mix" (the children), "custom" (samples pushed by the
// host through IZorvicAudioEnginePushSource), or the id of a Core Audio endpoint.
//
// Sound is mixed for real: each object's samples at its `level`, `enable` and volume effects,
// a mix summing its children, read out at 48 kHz in two float channels (IZorvicAudioSampleReader)
// on the platform clock's time. A custom object sounds as the samples pushed into its sink; an
// endpoint source as what the platform's audio client captures of that device (the machine's
// sound server's, or the simulated endpoints': engine_support/endpoint_capture.h), in the
// engine's format. Process ("pid:") sources are silent: no process's own sound is captured.
// Meters show levels a test set for a source, the peaks of float samples pushed into a sink,
// or, for a mix, its children's levels scaled by their `level` and `enable` and by their own
// volume effect.
//
// Texts come in as wide strings and go out as new BSTRs the caller frees.
#pragma once

#include "platform/com/unknown.h"
#include "platform/coreaudio/mix_frames.h"
#include "platform/dshow/media_type.h"
#include "platform/text/bstr.h"
#include "platform/ui/ui_messages.h"

// {4D880CAC-1E65-4599-8F1F-FCE403041208}
inline constexpr CLSID CLSID_ZorvicAudioEngine{
    0x4D880CAC, 0x1E65, 0x4599, {0x8F, 0x1F, 0xFC, 0xE4, 0x03, 0x04, 0x12, 0x08}};

// Where the engine's custom sources deliver their samples: started with the samples' format,
// then fed, then stopped.
struct IZorvicAudioEngineSink : IUnknown {
    // {360C6ACE-B86D-4822-BD91-4A5F0849A302}
    static constexpr InterfaceId<IZorvicAudioEngineSink> iid{
        {0x360C6ACE, 0xB86D, 0x4822, {0xBD, 0x91, 0x4A, 0x5F, 0x08, 0x49, 0xA3, 0x02}}};

    // E_POINTER without a format; E_INVALIDARG for a format with no channels, more than
    // kMaxAudioChannels, or a block alignment that does not fit its channels and sample size.
    virtual HRESULT Start(const WAVEFORMATEX* format) = 0;
    // E_UNEXPECTED before Start; E_POINTER for null data with a non-zero count.
    virtual HRESULT Push(const BYTE* data, ULONG bytes) = 0;
    virtual HRESULT Stop() = 0;
};

// What supplies a "custom" source: the engine gives it the object's sink (null to take it back).
struct IZorvicAudioEnginePushSource : IUnknown {
    // {F3FA5336-7150-48CD-B165-24F1C2B18A8A}
    static constexpr InterfaceId<IZorvicAudioEnginePushSource> iid{
        {0xF3FA5336, 0x7150, 0x48CD, {0xB1, 0x65, 0x24, 0xF1, 0xC2, 0xB1, 0x8A, 0x8A}}};

    virtual HRESULT SetSink(IZorvicAudioEngineSink* sink) = 0;
    virtual HRESULT GetSink(IZorvicAudioEngineSink** sink) = 0;
};

// One audio object. Paths are backslash-separated element paths ending in an attribute:
// "id", "tag", "custom\mixtrack", "effect:volume\config" (the `effect` child whose id is
// "volume"), "preview\device".
struct IZorvicAudioObject : IUnknown {
    // {EF5B3771-9A90-4FA7-A5FB-17A6148CCAE1}
    static constexpr InterfaceId<IZorvicAudioObject> iid{
        {0xEF5B3771, 0x9A90, 0x4FA7, {0xA5, 0xFB, 0x17, 0xA6, 0x14, 0x8C, 0xCA, 0xE1}}};

    // Slot 3. The attribute read as a decimal number; S_FALSE (value 0) when the path holds
    // nothing.
    virtual HRESULT ReadFlag(const WCHAR* path, LONG* value) = 0;
    // Slot 4. HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when the path holds nothing.
    virtual HRESULT ReadText(const WCHAR* path, BSTR* text) = 0;
    // Slot 5. Creates the elements of the path that are missing; takes effect at once (a new
    // volume scales the next meters).
    virtual HRESULT SetText(const WCHAR* path, const WCHAR* value) = 0;
    // Slot 6. The object's `object` element as text.
    virtual HRESULT GetDescription(BSTR* description) = 0;
    // Slot 7. Re-applies a description (the id may change) with the custom source or none; a
    // refused description leaves the object as it was.
    virtual HRESULT Update(const WCHAR* description, IUnknown* customSource) = 0;
};

// The sound of an audio object (an engine object answers it): what a graph that records the
// object reads. Time is the platform clock's, in 100-ns units, the time graphs run on.
struct IZorvicAudioSampleReader : IUnknown {
    // {6B0F4E2A-52C1-4D3B-9E47-0C8A1F5D2B93}
    static constexpr InterfaceId<IZorvicAudioSampleReader> iid{
        {0x6B0F4E2A, 0x52C1, 0x4D3B, {0x9E, 0x47, 0x0C, 0x8A, 0x1F, 0x5D, 0x2B, 0x93}}};

    // Fills `frames` frames of kMixChannels interleaved float samples at kMixSampleRate, the
    // first sounding at `time`: silence where the object has no sound. E_POINTER for null
    // samples; E_INVALIDARG for a negative count or one above kMaxReadFrames.
    virtual HRESULT ReadSamples(LONGLONG time, LONG frames, float* samples) = 0;
};

// A place a graph plays its sound into so that the audio engine hears it (the system-audio
// companion's render endpoint answers it): each stream is a sink that the graph starts with its
// format, feeds as the sound plays and stops.
struct IZorvicAudioRenderEndpoint : IUnknown {
    // {A4C2D871-3E5B-4F09-8B6D-71E20C9F4A56}
    static constexpr InterfaceId<IZorvicAudioRenderEndpoint> iid{
        {0xA4C2D871, 0x3E5B, 0x4F09, {0x8B, 0x6D, 0x71, 0xE2, 0x0C, 0x9F, 0x4A, 0x56}}};

    virtual HRESULT CreateStream(IZorvicAudioEngineSink** stream) = 0;
};

// A stream that plays each block when it says: a device's, whose sound is heard a while after it
// is written. A graph that plays into one pushes its sound ahead of its clock by the stream's lead,
// naming when each block is to be heard, and the stream keeps it in time.
struct IZorvicTimedAudioStream : IUnknown {
    // {5C3A9E61-2F7B-4D08-9A1C-6E4B8D2F0A73}
    static constexpr InterfaceId<IZorvicTimedAudioStream> iid{
        {0x5C3A9E61, 0x2F7B, 0x4D08, {0x9A, 0x1C, 0x6E, 0x4B, 0x8D, 0x2F, 0x0A, 0x73}}};

    // Slot 3. How long before it is to be heard a block must be pushed (100 ns).
    virtual HRESULT GetLead(LONGLONG* lead) = 0;
    // Slot 4. Plays the block (in the format the stream was started with) so that its first
    // frame is heard at `time` (100 ns on the platform clock): what comes too late for its place
    // is dropped and a gap before it is silence. E_UNEXPECTED before Start.
    virtual HRESULT PushAt(LONGLONG time, const BYTE* data, ULONG bytes) = 0;
};

// Where a graph plays its sound on one of the machine's devices (the audio proxy's render device
// answers it).
struct IZorvicAudioDeviceRenderer : IUnknown {
    // {B7E14D2C-8A35-4F6E-91D0-3C52A7E8F419}
    static constexpr InterfaceId<IZorvicAudioDeviceRenderer> iid{
        {0xB7E14D2C, 0x8A35, 0x4F6E, {0x91, 0xD0, 0x3C, 0x52, 0xA7, 0xE8, 0xF4, 0x19}}};

    // A stream played on the render endpoint that `endpoint` names ("default" or empty: the
    // default one, which it follows; otherwise an endpoint id). It answers
    // IZorvicAudioEngineSink and IZorvicTimedAudioStream.
    virtual HRESULT CreateDeviceStream(const WCHAR* endpoint, IZorvicAudioEngineSink** stream) = 0;
};

struct IZorvicAudioEngine : IUnknown {
    // {F5601BCB-D5D7-4922-ABB0-EBE9D823173E}
    static constexpr InterfaceId<IZorvicAudioEngine> iid{
        {0xF5601BCB, 0xD5D7, 0x4922, {0xAB, 0xB0, 0xEB, 0xE9, 0xD8, 0x23, 0x17, 0x3E}}};

    // Slot 3. The mix format: tag 3 (IEEE float), 32 bits, block align = channels x 4, 1 to
    // kMaxAudioChannels channels, a non-zero sample rate; E_INVALIDARG otherwise.
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    // Slot 4. Latency in 100-ns units (not negative) and the capture option text (may be null).
    virtual HRESULT SetCaptureLatency(LONGLONG latency, const WCHAR* options) = 0;
    // Slot 5. Keeps a named object ("clock": the reference clock audio shares with video); a
    // null object forgets the name.
    virtual HRESULT AttachObject(const WCHAR* name, LONG reserved, IUnknown* object) = 0;
    // Slot 6. Non-zero starts the engine's worker (meters run), 0 stops it.
    virtual HRESULT Switch(LONG on) = 0;
    // Slot 7. E_INVALIDARG for a description that is no `object` element with an id and a
    // source, or that is too large; HRESULT_FROM_WIN32(ERROR_NOT_FOUND) for an endpoint id the
    // device catalogue does not know; E_NOINTERFACE for a custom source that is no
    // IZorvicAudioEnginePushSource.
    virtual HRESULT CreateObject(const WCHAR* description, IUnknown* customSource,
                                 IZorvicAudioObject** object) = 0;
    // Slot 8. Events are announced by posting (message, 0, 0) to the window once each time the
    // queue becomes non-empty. A null window stops the announcements.
    virtual HRESULT SetNotificationWindow(HWND window, UINT message, LONG_PTR reserved) = 0;
    // Slot 9. Takes the oldest event: S_OK with its object id, class, type and data (a text
    // may be null when the event has none); S_FALSE with all four null when the queue is empty.
    virtual HRESULT GetNextEvent(BSTR* objectId, BSTR* eventClass, BSTR* type, BSTR* data) = 0;
};

constexpr WORD kMaxAudioChannels = 32;
// Objects' sound is read out (IZorvicAudioSampleReader) in mix frames (mix_frames.h), at most
// this many at once.
constexpr LONG kMaxReadFrames = kMixSampleRate * 10;

// Registers CLSID_ZorvicAudioEngine in the class table.
HRESULT RegisterAudioEngineClasses();
