#include "outputs/stream_pending_calls.h"

#include "app/main_dialog.h"

HRESULT StopStream(CHaldorDlg& dialog, const WCHAR* channel) {
    CAutoLock lock(&dialog.m_outputsLock);
    for (auto entry = dialog.m_outputs.begin(); entry != dialog.m_outputs.end();) {
        if (channel != nullptr && entry->first != channel) {
            ++entry;
            continue;
        }
        dialog.StopOutputs(entry->second);
        entry = dialog.m_outputs.erase(entry);
    }
    return S_OK;
}
