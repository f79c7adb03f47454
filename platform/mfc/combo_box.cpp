// Reading combo-box items.
#include "platform/mfc/combo_box.h"

void CComboBox::GetLBText(int index, CString& text) const {
    int length = GetLBTextLen(index);
    if (length <= 0) {
        text.Empty();
        return;
    }
    // CB_GETLBTEXT writes the terminator too.
    int copied = Send(CB_GETLBTEXT, Index(index), Text(text.GetBufferSetLength(length)));
    text.ReleaseBuffer(copied > 0 ? copied : 0);
}
