#include "htmlui/control_html_dlg.h"

void CControlHtmlDlg::DetachVideoItems() {
    for (CAttachedItemRef& slot : m_attachedItems) {
        slot.Detach();
    }
}
