// List-view rows and columns through the control's messages.
#include "platform/mfc/list_ctrl.h"

#include "platform/mfc/edit_ctrl.h"
#include "platform/mfc/image_list_ctrl.h"

namespace {

// Longest cell text read back at once; longer texts are cut there, as the control's own
// callers do with their fixed buffers.
constexpr int kCellTextLimit = 4096;

}  // namespace

CListCtrl::CListCtrl() = default;

CListCtrl::~CListCtrl() = default;

int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int subItem) {
    LVCOLUMNW info{};
    info.mask = LVCF_FMT | LVCF_TEXT;
    info.fmt = format;
    info.pszText = const_cast<LPWSTR>(heading);
    if (width != -1) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    if (subItem != -1) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMNW, Index(column), reinterpret_cast<LPARAM>(&info)));
}

int CListCtrl::InsertItem(int index, LPCWSTR text) {
    return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(UINT mask, int index, LPCWSTR text, UINT state, UINT stateMask, int image,
                          LPARAM lParam) {
    LVITEMW item{};
    item.mask = mask;
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(text);
    item.state = state;
    item.stateMask = stateMask;
    item.iImage = image;
    item.lParam = lParam;
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCWSTR text) {
    LVITEMW item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPWSTR>(text);
    return Bool(SendMessage(LVM_SETITEMTEXTW, Index(index), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    CString text;
    LVITEMW item{};
    item.iSubItem = subItem;
    item.cchTextMax = kCellTextLimit;
    item.pszText = text.GetBufferSetLength(kCellTextLimit);
    int copied = static_cast<int>(
        SendMessage(LVM_GETITEMTEXTW, Index(index), reinterpret_cast<LPARAM>(&item)));
    text.ReleaseBuffer(copied > 0 ? copied : 0);
    return text;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEMW item{};
    item.state = state;
    item.stateMask = mask;
    return Bool(SendMessage(LVM_SETITEMSTATE, Index(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::GetItemRect(int index, RECT* rect, UINT code) const {
    if (rect == nullptr) {
        return FALSE;
    }
    rect->left = static_cast<LONG>(code);
    return Bool(SendMessage(LVM_GETITEMRECT, Index(index), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int code, RECT& rect) const {
    rect.top = subItem;
    rect.left = code;
    return Bool(SendMessage(LVM_GETSUBITEMRECT, Index(index), reinterpret_cast<LPARAM>(&rect)));
}

int CListCtrl::HitTest(POINT point, UINT* flags) const {
    LVHITTESTINFO info{};
    info.pt = point;
    int index = HitTest(&info);
    if (flags != nullptr) {
        *flags = info.flags;
    }
    return index;
}

HIMAGELIST CListCtrl::SetImageList(CImageList* list, int kind) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, Index(kind),
                    reinterpret_cast<LPARAM>(list != nullptr ? list->m_hImageList : nullptr)));
}

CEdit* CListCtrl::EditLabel(int index) {
    return EditObjectFor(reinterpret_cast<HWND>(SendMessage(LVM_EDITLABELW, Index(index))));
}

CEdit* CListCtrl::GetEditControl() const {
    return EditObjectFor(reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL)));
}

CEdit* CListCtrl::EditObjectFor(HWND edit) const {
    if (edit == nullptr) {
        return nullptr;
    }
    if (auto* bound = dynamic_cast<CEdit*>(FromHandlePermanent(edit))) {
        return bound;
    }
    if (!m_labelEdit) {
        m_labelEdit = std::make_unique<CEdit>();
    }
    // Not bound: the object only names the window and never destroys it.
    m_labelEdit->m_hWnd = edit;
    return m_labelEdit.get();
}
