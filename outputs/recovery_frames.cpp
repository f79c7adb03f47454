// After the program view loads a scene: each recording marks the moment with a key frame, and the
// view's picture is kept for the scene-redo transition.
#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"

HRESULT CHaldorDlg::SendRecoveryFrameToOutputs(UINT viewNumber) {
    m_recoveryFrame.reset();
    {
        CAutoLock outputsLock(&m_outputsLock);
        LONGLONG time;
        {
            // The next frame's time: the outputs lock is taken first, the render lock inside.
            CAutoLock renderLock(&m_renderLock);
            time = m_videoThread->m_lastDue + 1;
        }
        StampRecordings(u"change", time);
    }
    CHaldorView* view = viewNumber < m_views.size() ? m_views[viewNumber].get() : nullptr;
    IRenderObject* target = view != nullptr ? view->m_videoDlg->m_workspace.Get() : nullptr;
    if (target == nullptr) {
        return S_FALSE;
    }
    BYTE* picture = nullptr;
    HRESULT hr;
    {
        CAutoLock renderLock(&m_renderLock);
        hr = target->GrabPicture(&picture);
    }
    m_recoveryFrame.reset(picture);
    return hr;
}

void CHaldorDlg::StampRecordings(const WCHAR* event, LONGLONG time) {
    CAutoLock outputsLock(&m_outputsLock);
    // Named first: a command may change the map it walks.
    std::vector<CString> recordings;
    for (const auto& [name, output] : m_outputs) {
        if (!output.writer.file.IsEmpty()) {
            recordings.push_back(name);
        }
    }
    CString document;
    document.Format(
        u"<configuration><cmd name=\"EncodeRecoveryFrame\" event=\"%s\" /></configuration>", event);
    for (const CString& name : recordings) {
        CJXXMLParser2 command;
        CString text;
        if (SUCCEEDED(command.LoadXml(document)) && SUCCEEDED(command.SetValue(u"name", name)) &&
            SUCCEEDED(command.SetValueInt64(u"cmd\\timestamp", time)) &&
            SUCCEEDED(command.GetXml(text))) {
            ChangeStream(text, 0);
        }
    }
}
