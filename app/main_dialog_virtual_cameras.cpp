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
    // Taken out under the lock, so no frame reaches it any more, and deleted outside it: its
    // thread may be switching grabbing under the sources lock while a frame thread, held up by
    // that, waits for this lock.
    std::unique_ptr<CCamerasShare> service;
    {
        CAutoLock lock(&m_camerasShareLock);
        service = std::move(m_camerasShare);
    }
    service.reset();
}
