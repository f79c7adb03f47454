#include "control/commands/sound_commands.h"

#include "app/main_dialog.h"
#include "control/automation/haldor_proxy.h"
#include "items/reconnect_source_graph.h"
#include "platform/text/bstr.h"
#include "platform/text/number_parse.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"

namespace sound_commands {

// Lets the sound devices go: the automation clients hear it first, at once, so that they can
// let go of theirs too; then the meters stop and the live audio graphs and the device mix
// entries are dropped.
HRESULT StopSound(CHaldorDlg& dialog) {
    if (dialog.m_automationProxy != nullptr) {
        const BstrCopy dialogId(CString(u"audio:freeresources"));
        dialog.m_automationProxy->Fire_OnShowSettings(dialogId.Get());
    }
    dialog.m_meterEventThread.Stop();
    dialog.m_monitorGraph.Reset();
    dialog.m_customAudioRenderGraph.Reset();
    dialog.m_microphoneGraph.Reset();
    dialog.m_audioDeviceMix.clear();
    return S_OK;
}

// "number,text": the owner window's handle and the dialog's name, as the sound monitor page
// hands them.
HRESULT ShowSoundMonitorDialog(CHaldorDlg& dialog, const CString& argument) {
    const int comma = argument.Find(u',');
    const CString number = comma >= 0 ? argument.Left(comma) : argument;
    const CString text = comma >= 0 ? argument.Mid(comma + 1) : CString();
    const HWND owner = reinterpret_cast<HWND>(static_cast<INT_PTR>(ParseLong(number.str(), 10)));
    return ReconnectSourceGraph(dialog.m_monitorGraph.Get(), text.GetString(), owner, 0);
}

// The program view's watermark layer drops the pictures its capture sources hold.
HRESULT FlushCapture(CHaldorDlg& dialog) {
    if (dialog.m_views.empty() || !dialog.m_views[0]->m_videoDlg) {
        return S_FALSE;
    }
    CVideoDlg& window = *dialog.m_views[0]->m_videoDlg;
    CAutoLock lock(window.GetRenderLock());
    if (!window.m_watermarkLayer) {
        return S_FALSE;
    }
    return window.m_watermarkLayer->SetInt(u"flushcapture", 0);
}

}  // namespace sound_commands

HRESULT RunSoundCommand(CommandCall& call) {
    CHaldorDlg& dialog = call.dialog;
    if (call.name == u"stopsound") {
        return sound_commands::StopSound(dialog);
    }
    if (call.name == u"soundmoncheckdlg") {
        return ReconnectSourceGraph(dialog.m_monitorGraph.Get(),
                                    call.hasArgument ? call.argument.GetString() : nullptr, nullptr,
                                    0);
    }
    if (call.name == u"soundmonshowdlg") {
        return sound_commands::ShowSoundMonitorDialog(dialog, call.argument);
    }
    if (call.name == u"restartmixer") {
        // Stops and starts the render thread: the dispatcher holds no render lock here, and
        // none may be held, since the thread may be waiting for it.
        return dialog.m_videoThread->Restart();
    }
    if (call.name == u"flushcapture") {
        return sound_commands::FlushCapture(dialog);
    }
    return E_NOTIMPL;
}
