// Command-line flags.
#include "platform/mfc/command_line_info.h"

void CCommandLineInfo::ParseParam(const WCHAR* param, BOOL flag, BOOL /*last*/) {
    if (param == nullptr) {
        return;
    }
    CString text(param);
    if (!flag) {
        if (m_strFileName.IsEmpty()) {
            m_strFileName = text;
            if (m_nShellCommand == FileNew) {
                m_nShellCommand = FileOpen;
            }
        }
        return;
    }
    if (text.CompareNoCase(u"Embedding") == 0) {
        m_bRunEmbedded = TRUE;
    } else if (text.CompareNoCase(u"Automation") == 0) {
        m_bRunAutomated = TRUE;
    } else if (text.CompareNoCase(u"Regserver") == 0) {
        m_nShellCommand = AppRegister;
    } else if (text.CompareNoCase(u"Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    }
}
