#include "htmlui/apply_html_window_params.h"

void ApplyHtmlWindowParams(CControlHtmlDlg& dialog, const CHtmlWindowParams& params) {
    dialog.m_initialSize = SIZE{params.width, params.height};
    dialog.m_border.m_minimumWidth = params.minWidth;
    dialog.m_border.m_minimumHeight = params.minHeight;
    dialog.m_minimumSize.Set(SIZE{params.minWidth, params.minHeight});
    dialog.m_title = params.title;
    dialog.m_trackPlacement = params.track;
    dialog.m_mode = static_cast<DWORD>(params.flags);
    dialog.m_firstLoadTimeout = params.timeout;
    dialog.m_backgroundColour = params.background;
    if (params.setAsDefaults != 0) {
        dialog.m_windowOptions.SetDefaultWindowParams(params);
    }
}
