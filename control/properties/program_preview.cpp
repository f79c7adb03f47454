#include "control/properties/program_preview.h"

#include "app/main_dialog.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

CVideoDlg* ProgramPreviewWindow(CHaldorDlg& dialog) {
    return !dialog.m_views.empty() && dialog.m_views[0] ? dialog.m_views[0]->m_videoDlg.get()
                                                        : nullptr;
}
