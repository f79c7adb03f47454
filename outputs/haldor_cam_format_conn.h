// One client of the virtual-camera frame server (CHaldorCamFormat): a camera component in
// another process of this user. On connection it is told its channel ("channel") and offered
// the format catalogue ("mtyp"); it then picks a format ("format") and says when it takes
// pictures ("active"). Each becomes a UI event of the dialog, which builds, replaces or removes
// the client's output (CHaldorDlg::ExecuteUIEvent): removed/added/activated for a usable
// format, removed alone for one that is not, activated for each "active", removed at the end.
//
// The connection lock guards the active value and the media type and is held while each event
// is made and queued, so a client's events are queued in the order they were decided. A client
// that decides faster than the dialog runs its events changes the ones still waiting
// (VirtualCameraEventSlots): it never has more than a few waiting, however fast it sends. The
// lock takes the server's lock briefly inside (for the source text), never the other way round.
#pragma once

#include "common/pipes/pipe_connection.h"
#include "common/settings/kv_node.h"
#include "outputs/streaming_output_set.h"
#include "outputs/virtual_camera_events.h"
#include "platform/dshow/media_type.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class CHaldorCamFormat;
class CHaldorDlg;

// The largest side of a client's picture: the largest the catalogue offers.
inline constexpr LONG kMaxCameraClientSide = 4096;

class CHaldorCamFormatConn : public CJXPipesConn {
public:
    // `dialog` may be null (the events then go nowhere); `server` outlives its connections.
    CHaldorCamFormatConn(CHaldorDlg* dialog, CHaldorCamFormat* server);
    // Queues the client-removed event once more (the dialog tolerates a name it no longer
    // knows); the I/O thread has ended.
    ~CHaldorCamFormatConn() override;

    HRESULT OnMessage(const WCHAR* header, const BYTE* payload, UINT length) override;
    // Sends the channel message, then the catalogue.
    void OnConnect() override;
    void OnDisconnect() override;

    // Under the connection lock: for a usable format the client-added event (after a
    // client-removed one) and the client-activated event; else the client-removed event alone.
    // S_FALSE for a format that is not usable: not
    // video information of a known kind, a block shorter than its header, or a side not within
    // 1 to kMaxCameraClientSide. Else the queueing's result.
    HRESULT ApplyFormat();

    // The GUID in registry form that names the client in its events.
    const CString& Name() const { return m_name; }
    // The composition a usable media type asks for (OutputSet given), or S_FALSE.
    static HRESULT ReadOutputSet(const AM_MEDIA_TYPE& type, CZorvicStreamingOutputSet& settings);

private:
    HRESULT PostRemoved();
    HRESULT PostActivate();
    void OnFormatMessage(const KvNode& message);

    CHaldorCamFormat* const m_server;
    CString m_name;
    CString m_channel;

    CCritSec m_connectionLock;  // guards what follows
    INT m_active = 0;
    AM_MEDIA_TYPE m_mediaType{};   // empty until a format is read
    bool m_formatApplied = false;  // m_mediaType was applied and gave the client an output
    VirtualCameraEventSlots m_events;
};
