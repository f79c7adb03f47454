// Virtual cameras, camera sharing and the output counters of the dialog.
#include "app/main_dialog.h"

void CHaldorDlg::StopVirtualCameras() noexcept {
    // The clients' outputs take frames from the render thread and post events to this dialog:
    // they go before the outputs and the render thread stop.
    m_camFormat.Stop(0);
    m_camFormatKernel.Shutdown();
    // A client that left while the program ended may still have its output: no event removes
    // it any more.
    StopVirtualCameraOutput(nullptr);
}

void CHaldorDlg::StopCameraSharing() noexcept {
    // The service thread ends inside the delete, while the lock keeps senders out.
    CAutoLock lock(&m_camerasShareLock);
    m_camerasShare.reset();
}
