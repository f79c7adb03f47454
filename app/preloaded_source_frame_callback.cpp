#include "app/preloaded_source_frame_callback.h"

#include "app/main_dialog.h"
#include "outputs/cameras_share_message.h"

HRESULT CZorvicPreloadedSourceId::OnFrame(LONGLONG, ULONG width, ULONG height, const BYTE* bytes,
                                          LONG byteCount) {
    const ComPtr<CCamerasShareMsg> message =
        CCamerasShareMsg::MakeFrame(width, height, bytes, byteCount);
    if (!message || m_dialog == nullptr) {
        return 0;
    }
    return m_dialog->SendToCamerasShare(m_sharingId, static_cast<IUnknown*>(message.Get()));
}
