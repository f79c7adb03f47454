// The scene panel, dialogs, outputs, audio and item editing. Of these "restartmixer" and the
// output commands "startstream", "stopstream" and "sendmeta" are built; every other command
// answers E_NOTIMPL.
#include "app/main_dialog.h"
#include "control/commands/command_families.h"
#include "scenes/video_thread.h"

HRESULT RunPanelCommand(CommandCall& call) {
    if (call.name == u"restartmixer") {
        // Stops and starts the render thread: the dispatcher holds no render lock here, and
        // none may be held, since the thread may be waiting for it.
        return call.dialog.m_videoThread->Restart();
    }
    if (call.name == u"startstream") {
        return call.dialog.StartStream(call.argument);
    }
    if (call.name == u"stopstream") {
        return call.dialog.StopStream(call.hasArgument ? call.argument.GetString() : nullptr);
    }
    if (call.name == u"sendmeta") {
        return call.dialog.SendMetadata(call.argument);
    }
    return E_NOTIMPL;
}
