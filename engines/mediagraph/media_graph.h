// The media-graph engine: one object is one media graph, created empty, given named objects,
// loaded and built from a `configure` document, run, and queried by backslash-separated property
// paths ("target\video\native"). Its parts (effects, the live device's filter and pins, the file
// writer) are found by name.
//
// Simulated: there are no codecs, no capture hardware, no sound output and no network here.
// Streams are probed from file headers (WAV, PNG, GIF) and from "simulated media" descriptors
// (JSON files listing streams, size, duration, decoders); live sources come from the device
// catalogue. Running advances the graph time on the platform clock and raises the events a
// real graph would (completion at the duration, meter levels, device loss). Writers and encoders
// record what they are asked to write instead of writing media.
//
// Texts come in as wide strings and go out as new BSTRs the caller frees. Where two callers name
// one operation differently, the other name is an inline alias of the declared one.
#pragma once

#include "platform/dshow/filter_interfaces.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/text/bstr.h"

// {57EEEA50-B1CA-4356-BAAC-545AB10340F4}: the main graph class.
inline constexpr CLSID CLSID_JXMediaGraph{
    0x57EEEA50, 0xB1CA, 0x4356, {0xBA, 0xAC, 0x54, 0x5A, 0xB1, 0x03, 0x40, 0xF4}};
// {F9AF0098-BF8E-4402-A4A5-2D47788B9897}: the alternative graph for media files (option 0x100).
inline constexpr CLSID CLSID_JXMediaGraphFileA{
    0xF9AF0098, 0xBF8E, 0x4402, {0xA4, 0xA5, 0x2D, 0x47, 0x78, 0x8B, 0x98, 0x97}};
// {6FBC4561-0922-4E6B-AB9D-75401EE43DD0}: the alternative graph for media files (option 0x10).
inline constexpr CLSID CLSID_JXMediaGraphFileB{
    0x6FBC4561, 0x0922, 0x4E6B, {0xAB, 0x9D, 0x75, 0x40, 0x1E, 0xE4, 0x3D, 0xD0}};

// Event codes a graph queues for GetNextEvent.
constexpr LONG EC_COMPLETE = 1;
constexpr LONG EC_USERABORT = 2;
constexpr LONG EC_ERRORABORT = 3;        // p1: the HRESULT
constexpr LONG EC_DEVICE_LOST = 31;      // p1: the device's filter, p2: 0 (removed)
constexpr LONG EC_ERROR_TEXT = 69;       // "state\runerror" holds the text
constexpr LONG EC_METER_LEVEL = 0x8001;  // p1: the level word, p2: the meter part
// A writer dropped pictures since its last such event (at most one a second of media).
constexpr LONG EC_FRAMES_DROPPED = 0x8010;  // p1: dropped since the last event, p2: in all

struct IJXMediaGraph : IUnknown {
    // {02A7052F-505C-430B-9DB1-DAE057FF1835}
    static constexpr InterfaceId<IJXMediaGraph> iid{
        {0x02A7052F, 0x505C, 0x430B, {0x9D, 0xB1, 0xDA, 0xE0, 0x57, 0xFF, 0x18, 0x35}}};

    // Slot 3. "source\interleaved", "state\complete" (1 once the media reached its end in this
    // play), "target\audio\volume", "source\mute", or any attribute of the configuration. A path
    // that names nothing fails.
    virtual HRESULT GetInt(const WCHAR* path, LONG* value) = 0;
    // Slot 4. "target\audio\volume" (-10000..0, E_INVALIDARG outside), "source\mute",
    // "stats\update", "target\video\update", "state\complete" (the host's completion value:
    // accepted, and the media still completes at its end), "effect\<name>\enable" (the enable
    // value of the effect part "Effect:<name>", S_FALSE without it; a name is one path part), or
    // a configuration attribute.
    virtual HRESULT SetInt(const WCHAR* path, LONG value) = 0;
    HRESULT SetBoolProperty(const WCHAR* path, LONG value) { return SetInt(path, value); }
    // Slot 5. "state\run" (the start time), "stats\graphtime", "stats\time2" (100 ns),
    // "params\event\handle".
    virtual HRESULT GetInt64(const WCHAR* path, LONGLONG* value) = 0;
    HRESULT GetInt64Property(const WCHAR* path, LONGLONG* value) { return GetInt64(path, value); }
    // Slot 6. "stats\graphtime" moves the position; "state\run" runs a built graph that does
    // not run from that start time (else it is the start time of the next run).
    virtual HRESULT SetInt64(const WCHAR* path, LONGLONG value) = 0;
    // Slot 7. "state\state" ("running", "paused", "stopped"), "state\runerror", "custom\name",
    // "source\hwdump", the decoder lists, or a configuration attribute.
    virtual HRESULT GetText(const WCHAR* path, BSTR* text) = 0;
    HRESULT GetTextProperty(const WCHAR* path, BSTR* text) { return GetText(path, text); }
    // Slot 8. "state\state" applies at once; other paths store the text.
    virtual HRESULT SetText(const WCHAR* path, const WCHAR* text) = 0;
    HRESULT SetTextProperty(const WCHAR* path, const WCHAR* text) { return SetText(path, text); }
    // Slot 9. "target\video\native" (width, height), "target\video\aspect"; success means known.
    virtual HRESULT GetPair(const WCHAR* path, LONG* first, LONG* second) = 0;
    // Slot 10. Parses the configuration and opens its source without building: stream queries
    // answer afterwards and objects may be attached.
    virtual HRESULT Load(const WCHAR* configuration) = 0;
    HRESULT PrepareConfiguration(const WCHAR* configuration) { return Load(configuration); }
    // Slot 11. Builds the graph to its target with the attached objects (loading first when the
    // text differs from the loaded one). A negative result: not built.
    virtual HRESULT Build(const WCHAR* configuration) = 0;
    HRESULT BuildFromConfiguration(const WCHAR* configuration) { return Build(configuration); }
    // Slot 12. Loads and builds again from the text, keeping the attached objects. Without a
    // text it builds again from the configuration loaded last (E_UNEXPECTED when none was): the
    // graph's update with no description, which reopens a device after its settings changed.
    virtual HRESULT ReloadConfiguration(const WCHAR* configuration) = 0;
    // Slots 13-15. Streams of the loaded source; GetStream gives stream `index` (video streams
    // first) as a new media type the caller frees with DeleteMediaType.
    virtual HRESULT GetVideoStreamCount(LONG* count) = 0;
    virtual HRESULT GetAudioStreamCount(LONG* count) = 0;
    virtual HRESULT GetStream(LONG index, AM_MEDIA_TYPE** type) = 0;
    // Slots 16-17. The graph's output pins after Load, with a reference; a pin's connection
    // media type is its stream's type.
    virtual HRESULT GetOutputStreamCount(LONG* count) = 0;
    virtual HRESULT GetOutputStream(LONG index, IPin** pin) = 0;
    // Slot 18. The media length, 100 ns; 0 for a live source.
    virtual HRESULT GetDuration(LONGLONG* duration) = 0;
    // Slot 19. A part by name with a new reference; VFW_E_NOT_FOUND (and null) when absent.
    virtual HRESULT FindPart(const WCHAR* name, LONG flags, IUnknown** part) = 0;
    HRESULT FindObject(const WCHAR* name, LONG flags, IUnknown** part) {
        return FindPart(name, flags, part);
    }
    // Slot 20. Attaches an object under a name for the build; null detaches.
    virtual HRESULT AttachObject(const WCHAR* name, LONG flags, IUnknown* object) = 0;
    // Slot 21. The oldest queued event: S_OK with it, E_ABORT when none came within `timeoutMs`
    // (platform clock).
    virtual HRESULT GetNextEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2,
                                 DWORD timeoutMs) = 0;
    // Slot 22. A manual-reset event, signalled while events wait. Owned by the graph.
    virtual HRESULT GetEventHandle(HANDLE* handle) = 0;
    // Slot 23. Shows the part's property page. Window 0 only asks: S_OK when the part has one,
    // S_FALSE when not; VFW_E_NOT_FOUND for no such part.
    virtual HRESULT ShowFilterProperties(const WCHAR* part, HWND window, LONG flags) = 0;
    HRESULT ShowPropertyPage(const WCHAR* part, HWND window, LONG flags) {
        return ShowFilterProperties(part, window, flags);
    }
};

// Settings of an effect part or a host-created filter, by value name.
struct IJXEffectSettings : IUnknown {
    // {1772CE4B-3075-42E3-9582-B5CA4339B127}
    static constexpr InterfaceId<IJXEffectSettings> iid{
        {0x1772CE4B, 0x3075, 0x42E3, {0x95, 0x82, 0xB5, 0xCA, 0x43, 0x39, 0xB1, 0x27}}};

    virtual HRESULT GetInt(const WCHAR* name, LONG* value) = 0;
    virtual HRESULT SetInt(const WCHAR* name, LONG value) = 0;
    virtual HRESULT SetUInt(const WCHAR* name, ULONG value) = 0;
    virtual HRESULT SetInt64(const WCHAR* name, LONGLONG value) = 0;
    virtual HRESULT GetText(const WCHAR* name, BSTR* text) = 0;
    virtual HRESULT SetText(const WCHAR* name, const WCHAR* text) = 0;
    // A `configuration` element: its attributes become values. E_INVALIDARG for other text.
    virtual HRESULT Configure(const WCHAR* configuration) = 0;
};

// A 64-bit flag word on a filter.
struct IJXFilterProp : IUnknown {
    // {E58ECEEE-8A8C-4547-9424-E4F7AC70B4AC}
    static constexpr InterfaceId<IJXFilterProp> iid{
        {0xE58ECEEE, 0x8A8C, 0x4547, {0x94, 0x24, 0xE4, 0xF7, 0xAC, 0x70, 0xB4, 0xAC}}};

    virtual HRESULT GetFlags(ULONGLONG* flags) = 0;
    virtual HRESULT SetFlags(ULONGLONG flags) = 0;
    virtual HRESULT SetFlagBits(ULONGLONG mask) = 0;
    virtual HRESULT ClearFlagBits(ULONGLONG mask) = 0;
    // S_OK when every bit of the mask is set, S_FALSE otherwise.
    virtual HRESULT TestFlagBits(ULONGLONG mask) = 0;
};

// The loopback-mix effect's own settings: how long its device's sound is held back, how it is
// mixed, and the host's push source it takes its sound from for the device id "custom".
struct IJXLoopbackMixControl : IUnknown {
    // {2AA0EC6A-0801-4CD1-AE09-ADACCF884865}
    static constexpr InterfaceId<IJXLoopbackMixControl> iid{
        {0x2AA0EC6A, 0x0801, 0x4CD1, {0xAE, 0x09, 0xAD, 0xAC, 0xCF, 0x88, 0x48, 0x65}}};

    virtual HRESULT SetDelay(LONGLONG delay) = 0;
    virtual HRESULT SetMix(LONG mix) = 0;
    // None takes the custom source away.
    virtual HRESULT SetCustomSource(IUnknown* source) = 0;
};

// The frame-rate converter's settings, set in this order by its users.
struct IJXFrameRateConv : IUnknown {
    // {39182064-2418-436C-AB88-D4678EFC96A2}
    static constexpr InterfaceId<IJXFrameRateConv> iid{
        {0x39182064, 0x2418, 0x436C, {0xAB, 0x88, 0xD4, 0x67, 0x8E, 0xFC, 0x96, 0xA2}}};

    virtual HRESULT SetEnabled(LONG enabled) = 0;
    virtual HRESULT SetFrameTime(LONGLONG frameTime) = 0;
    virtual HRESULT SetFrameTimeMode(LONG mode) = 0;
    virtual HRESULT SetModeResetTime(LONGLONG time) = 0;
    virtual HRESULT SetEventCode(LONG code) = 0;
    virtual HRESULT SetMaxInsertedFrames(LONG count) = 0;
};

// The "FileWriter" part's control.
struct IJXWriterControl : IUnknown {
    // {4DA59341-3121-4098-A563-221072F8EFEA}
    static constexpr InterfaceId<IJXWriterControl> iid{
        {0x4DA59341, 0x3121, 0x4098, {0xA5, 0x63, 0x22, 0x10, 0x72, 0xF8, 0xEF, 0xEA}}};

    // The writer's notification object (held until replaced; null clears it).
    virtual HRESULT SetCallback(IUnknown* callback) = 0;
    virtual HRESULT SendCommand(const WCHAR* channel, const WCHAR* invokeXml) = 0;
    virtual HRESULT ReserveAsync(const WCHAR* channel, LONG* reservation) = 0;
    virtual HRESULT SetExtraMetadata(const WCHAR* metaXml) = 0;
    virtual HRESULT PublishStream(const WCHAR* channel) = 0;
    virtual HRESULT SetStream(const WCHAR* channel, const WCHAR* configuration) = 0;
    virtual HRESULT Reconfigure(const WCHAR* configuration) = 0;
    // Bytes written so far: video, audio and the whole output.
    virtual HRESULT GetRecordingStats(LONGLONG* videoBytes, LONGLONG* audioBytes,
                                      LONGLONG* outputBytes) = 0;
    virtual HRESULT TestBandwidth(const WCHAR* channel, ULONG value) = 0;
    virtual HRESULT GetStreamStats(BSTR* text, const WCHAR* operation) = 0;
    virtual HRESULT CancelRecording() = 0;
};

// The name of an audio track of the writer.
struct IJXTrackName : IUnknown {
    // {66164E9C-07BE-4354-8A78-9579365AA895}
    static constexpr InterfaceId<IJXTrackName> iid{
        {0x66164E9C, 0x07BE, 0x4354, {0x8A, 0x78, 0x95, 0x79, 0x36, 0x5A, 0xA8, 0x95}}};

    virtual HRESULT SetTrackName(const WCHAR* name) = 0;
};

// The video encoder object's set-up.
struct IJXVideoEncoder : IUnknown {
    // {60BA223B-8780-4011-93F5-7926D88CF0E1}
    static constexpr InterfaceId<IJXVideoEncoder> iid{
        {0x60BA223B, 0x8780, 0x4011, {0x93, 0xF5, 0x79, 0x26, 0xD8, 0x8C, 0xF0, 0xE1}}};

    virtual HRESULT SetCodecName(const WCHAR* name) = 0;
    virtual HRESULT SetCodecParameters(const WCHAR* parameters) = 0;
};

// Asking an encoder for a key frame.
struct IJXEncoderControl : IUnknown {
    // {80DA0EAB-28C6-4077-9661-58C999D1B714}
    static constexpr InterfaceId<IJXEncoderControl> iid{
        {0x80DA0EAB, 0x28C6, 0x4077, {0x96, 0x61, 0x58, 0xC9, 0x99, 0xD1, 0xB7, 0x14}}};

    virtual HRESULT RequestRecoveryFrame(LONG flags, LONGLONG time) = 0;
};

// The stream delay filter's dump source.
struct IJXStreamDelayControl : IUnknown {
    // {0282FFAC-E6C3-48F9-BB90-8D35B6B07D7E}
    static constexpr InterfaceId<IJXStreamDelayControl> iid{
        {0x0282FFAC, 0xE6C3, 0x48F9, {0xBB, 0x90, 0x8D, 0x35, 0xB6, 0xB0, 0x7D, 0x7E}}};

    // The object the delayed samples can be read back from, with a reference.
    virtual HRESULT GetDumpSource(IUnknown** source) = 0;
};

// The stream delay filter's dump source: what the delay holds, handed to the graph it is attached
// to ("Splitter:SourceVideoGraph", "Splitter:SourceAudioGraph"), which completes (event 1) once
// everything was handed over.
struct IJXStreamDumpSource : IUnknown {
    // {3C1E7A52-9B04-4F6D-A2E8-5D7F0B913C64}
    static constexpr InterfaceId<IJXStreamDumpSource> iid{
        {0x3C1E7A52, 0x9B04, 0x4F6D, {0xA2, 0xE8, 0x5D, 0x7F, 0x0B, 0x91, 0x3C, 0x64}}};

    // Starts handing over what the delay holds now.
    virtual HRESULT StartDump() = 0;
    // `done` is 1 once everything was handed over, else 0.
    virtual HRESULT GetDumpState(LONG* done) = 0;
};

// The driver a custom output hands its frames or sound to, named by a GUID.
struct IJXDeviceTarget : IUnknown {
    // {19A16C45-8C2D-4A31-BECB-3E19D935C8A6}
    static constexpr InterfaceId<IJXDeviceTarget> iid{
        {0x19A16C45, 0x8C2D, 0x4A31, {0xBE, 0xCB, 0x3E, 0x19, 0xD9, 0x35, 0xC8, 0xA6}}};

    virtual HRESULT SetDeviceId(REFGUID device) = 0;
};

// A frame callback of the grab effect, called on the graph's own thread.
struct IJXVideoGrabCB : IUnknown {
    // {F7480366-9D98-4130-9BEF-4D9CB6E6E850}
    static constexpr InterfaceId<IJXVideoGrabCB> iid{
        {0xF7480366, 0x9D98, 0x4130, {0x9B, 0xEF, 0x4D, 0x9C, 0xB6, 0xE6, 0xE8, 0x50}}};

    // `sampleTime` (100 ns) may be ignored; `width` and `height` describe the frame.
    virtual HRESULT OnFrame(LONGLONG sampleTime, ULONG width, ULONG height, const BYTE* bytes,
                            LONG byteCount) = 0;
};

// The grab effect ("Effect:JXVideoGrab"): every frame of the running graph goes to the callback
// registered here, as 32-bit rows or as 24-bit rows when its "bitmapinfoheader\biBitCount" is 24.
struct IJXVideoGrab : IUnknown {
    // {5E2B7C1A-94D3-4F61-8A0E-2C7D19B6F4A3}
    static constexpr InterfaceId<IJXVideoGrab> iid{
        {0x5E2B7C1A, 0x94D3, 0x4F61, {0x8A, 0x0E, 0x2C, 0x7D, 0x19, 0xB6, 0xF4, 0xA3}}};

    // Replaces the callback; null removes it.
    virtual HRESULT SetCallback(IJXVideoGrabCB* callback) = 0;
};

// Classes of the filters the host creates itself and hands to graphs.
// {B76BE7BC-939C-49BC-AC88-F8008C9536D3}
inline constexpr CLSID CLSID_JXFrameRateConverter{
    0xB76BE7BC, 0x939C, 0x49BC, {0xAC, 0x88, 0xF8, 0x00, 0x8C, 0x95, 0x36, 0xD3}};
// {9076EA1C-18D7-4B57-8AD6-C99ADB8EE83D}
inline constexpr CLSID CLSID_JXVideoEncoder{
    0x9076EA1C, 0x18D7, 0x4B57, {0x8A, 0xD6, 0xC9, 0x9A, 0xDB, 0x8E, 0xE8, 0x3D}};
// {A7FD77CB-45F2-4A25-83DA-F8A48A06BDA5}
inline constexpr CLSID CLSID_JXStreamDelay{
    0xA7FD77CB, 0x45F2, 0x4A25, {0x83, 0xDA, 0xF8, 0xA4, 0x8A, 0x06, 0xBD, 0xA5}};
// {CDA6068C-1E61-4991-9914-FC6C218CBAE4}
inline constexpr CLSID CLSID_JXStreamSchedule{
    0xCDA6068C, 0x1E61, 0x4991, {0x99, 0x14, 0xFC, 0x6C, 0x21, 0x8C, 0xBA, 0xE4}};
// {0552FAC1-27F6-403D-956E-EEA8117942C6}
inline constexpr CLSID CLSID_JXVirtualCameraOutput{
    0x0552FAC1, 0x27F6, 0x403D, {0x95, 0x6E, 0xEE, 0xA8, 0x11, 0x79, 0x42, 0xC6}};
// {4398C688-3813-4AD2-9A5B-800DE8AF8711}
inline constexpr CLSID CLSID_JXCustomAudioRenderer{
    0x4398C688, 0x3813, 0x4AD2, {0x9A, 0x5B, 0x80, 0x0D, 0xE8, 0xAF, 0x87, 0x11}};
// {65014ED9-3651-483A-94AA-0DDDE28B6154}
inline constexpr CLSID CLSID_JXCaptureChannelSource{
    0x65014ED9, 0x3651, 0x483A, {0x94, 0xAA, 0x0D, 0xDD, 0xE2, 0x8B, 0x61, 0x54}};

// Adds the three graph classes and the host-created filter classes to the class table; part of
// the program's start-up.
HRESULT RegisterMediaGraphClasses();

// Where the file writers of graphs built from now on put their media: encoded into real files
// and streams, or only into the graph's journal. The journal is the default, so that tests that
// need no encoding write no files and reach no servers; the program's start-up chooses Encoded.
enum class MediaGraphWriterOutput { Journal, Encoded };
void SetMediaGraphWriterOutput(MediaGraphWriterOutput output);

// Whether the filters the host makes by class id journal their calls for tests to read (the
// default). The program's start-up switches it off: nothing reads the journal there, and it
// would grow with every studio and source the program makes.
void SetMediaGraphFilterJournal(bool kept);
