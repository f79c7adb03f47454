#include "outputs/haldor_cam_format.h"

#include <new>

#include "outputs/camera_media_types.h"
#include "outputs/haldor_cam_format_conn.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/named_mutex.h"

namespace {

// The server mutex is made owned by the serving thread: closing its handle alone would leave it
// owned until that thread ends, its descriptors and its name held for every later server of the
// process (each automation studio serves a channel of its own).
void ReleaseCamFormatServerMutex(HANDLE& mutex) {
    if (mutex == nullptr) {
        return;
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    mutex = nullptr;
}

constexpr LONG kReapplyAllCommand = 1000;

}  // namespace

CHaldorCamFormat::CHaldorCamFormat(CHaldorDlg* dialog)
    : CJXPipesServer(0), m_dialog(dialog), m_catalogue(BuildCameraFormatCatalogue()) {}

CHaldorCamFormat::~CHaldorCamFormat() {
    // The accept thread runs this object's overrides; it ends before this part goes.
    Stop(0);
    ReleaseCamFormatServerMutex(m_serverMutex);
}

CString CHaldorCamFormat::PipeName(const CString& channel) {
    CString name;
    name.Format(u"\\\\.\\pipe\\Ostrel_JXForkProcServ_%s_VIDEO", channel.GetString());
    return name;
}

CString CHaldorCamFormat::MutexName(const CString& channel) {
    CString name;
    name.Format(u"Ostrel_JXForkProcServMutex_%s_VIDEO", channel.GetString());
    return name;
}

HRESULT CHaldorCamFormat::Start(const CString& channel) {
    // The old accept thread ends first, so that none of its clients is counted for the new
    // channel and none is served after the old channel's mutex went.
    Stop(0);
    ReleaseCamFormatServerMutex(m_serverMutex);
    // Held for as long as the server lives: a client that finds the mutex knows a host serves
    // the channel. A mutex that cannot be made does not keep the clients out of the pipe.
    m_serverMutex = CreateMutexW(nullptr, TRUE, MutexName(channel).GetString());
    m_acceptedClients = 0;
    m_channel = channel;
    return CJXPipesServer::Start(PipeName(channel).GetString(), 0);
}

CString CHaldorCamFormat::GetSource() {
    CAutoLock lock(&m_lock);
    return m_source;
}

void CHaldorCamFormat::SetSource(const CString& source) {
    {
        CAutoLock lock(&m_lock);
        m_source = source;
    }
    // Outside the lock: the clients read the source while they apply their formats.
    if (IsRunning()) {
        CallCommand(kReapplyAllCommand);
    }
}

HRESULT CHaldorCamFormat::ReapplyAll(LONG flag) {
    if (flag != 0) {
        return E_UNEXPECTED;
    }
    for (const ComPtr<CJXPipesConn>& connection : m_connections) {
        if (connection->IsActive()) {
            static_cast<CHaldorCamFormatConn*>(connection.Get())->ApplyFormat();
        }
    }
    return S_OK;
}

HRESULT CHaldorCamFormat::OnCommand(LONG command) {
    return ReapplyAll(command);
}

CJXPipesConn* CHaldorCamFormat::CreateConnection() {
    return new (std::nothrow) CHaldorCamFormatConn(m_dialog, this);
}

void CHaldorCamFormat::OnConnectionAdded(CJXPipesConn*) {
    ++m_acceptedClients;
}
