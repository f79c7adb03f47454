#include "outputs/haldor_cam_format_conn.h"

#include <cstring>

#include "app/dialog_ui_event.h"
#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "outputs/camera_media_types.h"
#include "outputs/haldor_cam_format.h"
#include "outputs/virtual_camera_events.h"
#include "outputs/virtual_camera_source.h"
#include "platform/base/guid_text.h"
#include "platform/text/number_parse.h"

namespace {

using CameraEvent = CHaldorDlg::CHaldorDlgUIEvent;

// Two media types describe the same format.
bool SameCameraFormat(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) {
    return a.majortype == b.majortype && a.subtype == b.subtype && a.formattype == b.formattype &&
           a.cbFormat == b.cbFormat &&
           (a.cbFormat == 0 || std::memcmp(a.pbFormat, b.pbFormat, a.cbFormat) == 0);
}

CString NewClientName() {
    GUID guid = GUID_NULL;
    CoCreateGuid(&guid);
    CString name;
    GuidToString(name, guid);
    return name;
}

}  // namespace

CHaldorCamFormatConn::CHaldorCamFormatConn(CHaldorDlg* dialog, CHaldorCamFormat* server)
    : CJXPipesConn(1),
      m_server(server),
      m_name(NewClientName()),
      m_channel(server->Channel()),
      m_events(dialog, m_name) {}

CHaldorCamFormatConn::~CHaldorCamFormatConn() {
    Disconnect(0);
    PostRemoved();
    FreeMediaType(m_mediaType);
}

HRESULT CHaldorCamFormatConn::PostRemoved() {
    CAutoLock lock(&m_connectionLock);
    return m_events.Removed();
}

HRESULT CHaldorCamFormatConn::PostActivate() {
    CAutoLock lock(&m_connectionLock);
    DWORD processId = 0;
    GetClientProcessId(&processId);
    const INT active = m_active;
    return m_events.Activated([active, processId](CameraEvent& event) {
        event.m_value = active;
        event.m_number = processId;
    });
}

HRESULT CHaldorCamFormatConn::ReadOutputSet(const AM_MEDIA_TYPE& type,
                                            CZorvicStreamingOutputSet& settings) {
    const BITMAPINFOHEADER* bitmap = BitmapHeaderOf(type);
    if (bitmap == nullptr || bitmap->biWidth <= 0 || bitmap->biHeight <= 0 ||
        bitmap->biWidth > kMaxCameraClientSide || bitmap->biHeight > kMaxCameraClientSide) {
        return S_FALSE;
    }
    FillCameraOutputSet(bitmap->biWidth, bitmap->biHeight, bitmap->biCompression,
                        type.subtype == MEDIASUBTYPE_ARGB32, settings);
    return S_OK;
}

HRESULT CHaldorCamFormatConn::ApplyFormat() {
    CAutoLock lock(&m_connectionLock);
    m_formatApplied = false;
    CZorvicStreamingOutputSet settings;
    if (ReadOutputSet(m_mediaType, settings) != S_OK) {
        // Whatever served the client goes.
        PostRemoved();
        return S_FALSE;
    }
    ReadVirtualCameraSource(m_server->GetSource(), settings);
    DWORD processId = 0;
    GetClientProcessId(&processId);
    HRESULT hr = m_events.Added([&](CameraEvent& event) {
        event.m_text2.Format(u"%s-%s", m_channel.GetString(), m_name.GetString());
        event.m_number = processId;
        event.m_outputSet = settings;
    });
    m_formatApplied = SUCCEEDED(hr);
    // The page learns the client's active value at once.
    PostActivate();
    return hr;
}

void CHaldorCamFormatConn::OnFormatMessage(const KvNode& message) {
    CAutoLock lock(&m_connectionLock);
    AM_MEDIA_TYPE read{};
    if (!ReadMediaTypeList(read, message)) {
        FreeMediaType(read);
        read = AM_MEDIA_TYPE{};
    }
    // A client that names the format it has already rebuilds nothing.
    if (m_formatApplied && SameCameraFormat(read, m_mediaType)) {
        FreeMediaType(read);
        return;
    }
    FreeMediaType(m_mediaType);
    m_mediaType = read;
    ApplyFormat();
}

HRESULT CHaldorCamFormatConn::OnMessage(const WCHAR* header, const BYTE*, UINT) {
    KvNode message;
    if (header == nullptr || FAILED(message.Parse(CString(header)))) {
        return S_OK;
    }
    if (message.name == u"format") {
        OnFormatMessage(message);
    } else if (message.name == u"active") {
        CAutoLock lock(&m_connectionLock);
        m_active = ParseLong(message.value.GetString(), 10);
        PostActivate();
    }
    // No message closes the pipe.
    return S_OK;
}

void CHaldorCamFormatConn::OnConnect() {
    KvNode channel;
    channel.name = u"channel";
    channel.value.Format(u"%s-%s_VIDEO", m_channel.GetString(), m_name.GetString());
    CString text;
    channel.Write(text);
    SendData(text, 0, nullptr);
    SendData(m_server->FormatCatalogue(), 0, nullptr);
}

void CHaldorCamFormatConn::OnDisconnect() {
    PostRemoved();
}
