// The scene panel, dialogs, outputs, audio and item editing. Of these "restartmixer", the
// output commands ("startstream", "stopstream", "sendmeta", "changestream") and the virtual-camera
// commands ("startstreamvcam", "stopstreamvcam", "changestreamvcam") are built; every other
// command answers E_NOTIMPL. The output commands answer what the output manager answered, so a
// caller learns when a command document failed.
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
    if (call.name == u"changestream" || call.name == u"changestreamvcam") {
        return call.dialog.ChangeStream(call.argument, call.name == u"changestreamvcam" ? 1 : 0);
    }
    if (call.name == u"startstreamvcam") {
        return call.dialog.StartVirtualCameraOutput(call.argument);
    }
    if (call.name == u"stopstreamvcam") {
        return call.dialog.StopVirtualCameraOutput(call.hasArgument ? call.argument.GetString()
                                                                    : nullptr);
    }
    return E_NOTIMPL;
}
