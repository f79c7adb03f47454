// The interfaces and class ids of the small companion objects: what the host and the other
// engines know of them. Each companion's header (process_id_object.h, game_control.h, ...) holds
// its implementation and says how it behaves.
#pragma once

#include "engines/audio/audio_engine.h"
#include "platform/com/unknown.h"
#include "platform/text/bstr.h"
#include "platform/ui/ui_messages.h"
#include "records/capture_device_records.h"

// The process id object (process_id_object.h).
// {A45F5100-4436-493D-8FB6-6802A478219C}
inline constexpr CLSID CLSID_ZorvicProcessId{
    0xA45F5100, 0x4436, 0x493D, {0x8F, 0xB6, 0x68, 0x02, 0xA4, 0x78, 0x21, 0x9C}};

struct IZorvicProcessId : IUnknown {
    // {EDB46B17-0C0A-4171-AC25-5BB4EC4C2890}
    static constexpr InterfaceId<IZorvicProcessId> iid{
        {0xEDB46B17, 0x0C0A, 0x4171, {0xAC, 0x25, 0x5B, 0xB4, 0xEC, 0x4C, 0x28, 0x90}}};

    // E_POINTER without a text.
    virtual HRESULT SetProcessText(const WCHAR* text) = 0;
};

// The game-capture parameter object (game_capture_params.h): the settings a game capture's
// render object takes from it once it is handed over as the object's companion.
// {E7739CED-20D0-4080-940F-CB02010A63AE}
inline constexpr CLSID CLSID_ZorvicGameCaptureParams{
    0xE7739CED, 0x20D0, 0x4080, {0x94, 0x0F, 0xCB, 0x02, 0x01, 0x0A, 0x63, 0xAE}};

struct IZorvicGameCaptureParams : IUnknown {
    // {BFF2E722-A665-48A0-B6AE-D3DD42477070}
    static constexpr InterfaceId<IZorvicGameCaptureParams> iid{
        {0xBFF2E722, 0xA665, 0x48A0, {0xB6, 0xAE, 0xD3, 0xDD, 0x42, 0x47, 0x70, 0x70}}};

    // Keeps one named value. E_POINTER without a name.
    virtual HRESULT SetInt(const WCHAR* name, LONG value) = 0;
    // A value set before; E_INVALIDARG for a name never set, E_POINTER for null arguments.
    virtual HRESULT GetInt(const WCHAR* name, LONG* value) = 0;
};

// The audio proxy channel (audio_proxy_channel.h).
// {F1113CDB-33B9-4192-91B4-9504D19B90DB}
inline constexpr CLSID CLSID_ZorvicAudioProxyChannel{
    0xF1113CDB, 0x33B9, 0x4192, {0x91, 0xB4, 0x95, 0x04, 0xD1, 0x9B, 0x90, 0xDB}};

struct IZorvicAudioProxy : IUnknown {
    // {0A05F13C-2D0C-479E-B0C5-A49CEA5E847C}
    static constexpr InterfaceId<IZorvicAudioProxy> iid{
        {0x0A05F13C, 0x2D0C, 0x479E, {0xB0, 0xC5, 0xA4, 0x9C, 0xEA, 0x5E, 0x84, 0x7C}}};

    // Slot 3. E_POINTER without a format; E_INVALIDARG for one without channels or rate.
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    // Slot 4. The push source (IZorvicAudioEnginePushSource) of the proxy's incoming sound.
    virtual HRESULT GetCustomSoundSource(IUnknown** source) = 0;
    // Slot 5. A new custom audio object for one source's render-engine object ("audio:custom").
    virtual HRESULT GetSourceCustomAudio(IUnknown** audio) = 0;
    // Slot 6. The render-device object graphs render into ("Render:WASAPIDev").
    virtual HRESULT GetRenderDevice(IUnknown** device) = 0;
};

// The channel's name, and the channel text the host reports.
struct IZorvicAudioProxyChannel : IUnknown {
    // {A32B0DB6-06BD-4A10-A56A-C7E4A66CEF69}
    static constexpr InterfaceId<IZorvicAudioProxyChannel> iid{
        {0xA32B0DB6, 0x06BD, 0x4A10, {0xA5, 0x6A, 0xC7, 0xE4, 0xA6, 0x6C, 0xEF, 0x69}}};

    // E_POINTER without a name, E_INVALIDARG for an empty one.
    virtual HRESULT SetProxyName(const WCHAR* name) = 0;
    // The name given; E_UNEXPECTED before one was.
    virtual HRESULT GetChannel(BSTR* channel) = 0;
};

// The audio proxy server (audio_proxy_server.h).
// {84FA38A2-9B2F-4123-8792-B34BDAA4360F}
inline constexpr CLSID CLSID_ZorvicAudioProxyServer{
    0x84FA38A2, 0x9B2F, 0x4123, {0x87, 0x92, 0xB3, 0x4B, 0xDA, 0xA4, 0x36, 0x0F}};

struct IZorvicAudioProxyServer : IUnknown {
    // {D53B5858-D23F-4A68-8C4F-A76C94EF68A9}
    static constexpr InterfaceId<IZorvicAudioProxyServer> iid{
        {0xD53B5858, 0xD23F, 0x4A68, {0x8C, 0x4F, 0xA7, 0x6C, 0x94, 0xEF, 0x68, 0xA9}}};

    // Slot 3. E_POINTER without a name.
    virtual HRESULT SetName(const WCHAR* name) = 0;
    // Slot 4.
    virtual HRESULT SetValue(LONG value) = 0;
    // Slot 5. Starts the thread; S_FALSE when it runs already, E_UNEXPECTED without a name.
    virtual HRESULT Start() = 0;
    // Slot 6. The thread's id and a new handle to it (signalled when it has ended) that the
    // caller closes; E_UNEXPECTED before Start.
    virtual HRESULT GetThread(DWORD* threadId, HANDLE* thread) = 0;
};

// The camera consumers (camera_consumers.h).
// {89786ADD-D780-4686-A834-13FC06151A7A}
inline constexpr CLSID CLSID_ZorvicCameraConsumers{
    0x89786ADD, 0xD780, 0x4686, {0xA8, 0x34, 0x13, 0xFC, 0x06, 0x15, 0x1A, 0x7A}};

// Every device query fails with HRESULT_FROM_WIN32(ERROR_NOT_FOUND) for a display name the
// catalogue does not know, and with E_POINTER without its arguments. Texts go out as new BSTRs.
struct IZorvicCameraConsumers : IUnknown {
    // {701CE257-2A4E-48D2-B9C8-ECA9B155196A}
    static constexpr InterfaceId<IZorvicCameraConsumers> iid{
        {0x701CE257, 0x2A4E, 0x48D2, {0xB9, 0xC8, 0xEC, 0xA9, 0xB1, 0x55, 0x19, 0x6A}}};

    // Slot 3. The first part ("pid:%u") of the first consumer that is "active:1"; empty when
    // none is.
    virtual HRESULT GetActiveProcess(const WCHAR* displayName, BSTR* process) = 0;
    // Slot 4. The USB speed as a number and as text.
    virtual HRESULT GetUsbSpeed(const WCHAR* displayName, LONG* speed, BSTR* text) = 0;
    // Slot 5. The consumer entries as the catalogue lists them ("pid:%u,active:%d"),
    // separated by "|".
    virtual HRESULT GetConsumers(const WCHAR* displayName, BSTR* consumers) = 0;
    // Slot 6. Switches drag-and-drop wrapping of a window on or off.
    virtual HRESULT EnableDragDropWrapping(HWND window, BOOL enable) = 0;
    // Slot 7. Whether it is on for the window (off for a window never switched).
    virtual HRESULT IsDragDropWrappingEnabled(HWND window, BOOL* enabled) = 0;
    // Slot 8. The display name of the audio capture device that belongs to the video device;
    // HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when it has none.
    virtual HRESULT GetAssociatedAudioDevice(const WCHAR* videoDisplayName, BSTR* audio) = 0;
};

// The capture card companion (capture_card_companion.h) is the interface the host declares
// (records/capture_device_records.h); its playout devices are the catalogue's devices of the
// playout category (CLSID_DeckLinkCompanion).
using ICaptureCardCompanion = IDeckLinkCompanion;

// The capture box's source (capture_box_source.h): a capture device whose driver is a class of
// its own rather than a device of the video capture category. Nothing is asked of it but that it
// can be made; it can be only while such a box is attached.
// {39F50F4C-99E1-464A-B6F9-D605B4FB5918}
inline constexpr CLSID CLSID_GameCaptureHdSource{
    0x39F50F4C, 0x99E1, 0x464A, {0xB6, 0xF9, 0xD6, 0x05, 0xB4, 0xFB, 0x59, 0x18}};

// The configuration supplier (configuration_supplier.h).
// {EE3CE4DC-3122-4B46-A1E9-91EF05F3B832}
inline constexpr CLSID CLSID_ZorvicConfigurationSupplier{
    0xEE3CE4DC, 0x3122, 0x4B46, {0xA1, 0xE9, 0x91, 0xEF, 0x05, 0xF3, 0xB8, 0x32}};

struct IZorvicConfigurationSupplier : IUnknown {
    // {616D78EC-6DC5-4014-B756-5E256A0C741A}
    static constexpr InterfaceId<IZorvicConfigurationSupplier> iid{
        {0x616D78EC, 0x6DC5, 0x4014, {0xB7, 0x56, 0x5E, 0x25, 0x6A, 0x0C, 0x74, 0x1A}}};

    // E_POINTER without an id; E_INVALIDARG for an empty one.
    virtual HRESULT Initialize(const WCHAR* uniqueId) = 0;
    // The running games as XML; E_UNEXPECTED before a successful Initialize.
    virtual HRESULT GetConfiguration(LONG reserved, BSTR* configuration) = 0;
};

// The game control (game_control.h).
// {DB9F325D-652F-4460-8DBB-2F68E7778C4D}
inline constexpr CLSID CLSID_ZorvicGameControl{
    0xDB9F325D, 0x652F, 0x4460, {0x8D, 0xBB, 0x2F, 0x68, 0xE7, 0x77, 0x8C, 0x4D}};

// What the host implements to hear of its game.
struct IZorvicGameSourceControlCB : IUnknown {
    // {CF1B0315-946C-4648-887F-E2554D5D4A24}
    static constexpr InterfaceId<IZorvicGameSourceControlCB> iid{
        {0xCF1B0315, 0x946C, 0x4648, {0x88, 0x7F, 0xE2, 0x55, 0x4D, 0x5D, 0x4A, 0x24}}};

    virtual HRESULT OnGameConnect() = 0;
    virtual HRESULT OnGameDisconnect() = 0;
};

struct IZorvicGameControl : IUnknown {
    // {25C45E65-23F5-484F-8599-D9B8DB6ADE89}
    static constexpr InterfaceId<IZorvicGameControl> iid{
        {0x25C45E65, 0x23F5, 0x484F, {0x85, 0x99, 0xD9, 0xB8, 0xDB, 0x6A, 0xDE, 0x89}}};

    // Slot 3. Connects to the process with the callback; process 0 with no id and no callback
    // drops the connection. E_INVALIDARG for a process without a callback.
    virtual HRESULT Connect(DWORD processId, const WCHAR* uniqueId,
                            IZorvicGameSourceControlCB* callback) = 0;
    // Slot 4. The connected process, 0 when none.
    virtual HRESULT GetConnectedProcess(DWORD* processId) = 0;
    // Slots 5 and 6. E_UNEXPECTED without a connection.
    virtual HRESULT StartControl(LONG reserved) = 0;
    virtual HRESULT StopControl(LONG reserved) = 0;
    // Slot 7. The game window to control; null for none.
    virtual HRESULT SetTargetWindow(HWND window) = 0;
    // Slot 8. A cursor of the cursor module, by resource id.
    virtual HRESULT SetCursorById(UINT id) = 0;
    // Slot 9. A system cursor by id.
    virtual HRESULT SetSystemCursor(UINT id) = 0;
    // Slot 10. The module the cursors come from; null for none.
    virtual HRESULT SetCursorModule(const WCHAR* path) = 0;
};

// The media information (media_information.h).
// {A1BBBA9C-809E-43E4-950D-8F71C00FA961}
inline constexpr CLSID CLSID_ZorvicMediaInformation{
    0xA1BBBA9C, 0x809E, 0x43E4, {0x95, 0x0D, 0x8F, 0x71, 0xC0, 0x0F, 0xA9, 0x61}};

struct IZorvicMediaInformation : IUnknown {
    // {4F47CA64-8F5F-4FB4-8A76-62AFD747CA3B}
    static constexpr InterfaceId<IZorvicMediaInformation> iid{
        {0x4F47CA64, 0x8F5F, 0x4FB4, {0x8A, 0x76, 0x62, 0xAF, 0xD7, 0x47, 0xCA, 0x3B}}};

    // The probe's failure for a file that is missing, too large or of no known kind.
    virtual HRESULT GetFileInfo(const WCHAR* path, BSTR* info) = 0;
};

// The noise suppression probe (noise_suppression_probe.h).
// {614C7FC4-6177-4F35-BACB-29B666D3E451}
inline constexpr CLSID CLSID_ZorvicNoiseSuppressionProbe{
    0x614C7FC4, 0x6177, 0x4F35, {0xBA, 0xCB, 0x29, 0xB6, 0x66, 0xD3, 0xE4, 0x51}};

struct IZorvicNoiseSuppressionProbe : IUnknown {
    // {CE545E3D-6355-4F87-A02D-334D3866936E}
    static constexpr InterfaceId<IZorvicNoiseSuppressionProbe> iid{
        {0xCE545E3D, 0x6355, 0x4F87, {0xA0, 0x2D, 0x33, 0x4D, 0x38, 0x66, 0x93, 0x6E}}};

    // S_OK when supported.
    virtual HRESULT IsSupported() = 0;
};
