#include "dialogs/file_drop_list_ctrl.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "common/util/debug_log.h"
#include "dialogs/dropped_path_walk.h"
#include "platform/com/com_init.h"
#include "platform/controls/controls.h"
#include "platform/mfc/dropped_files.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/window_focus.h"

namespace {

constexpr UINT kUnchecked = 1;
constexpr UINT kChecked = 2;

bool IsChecked(UINT state) {
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == kChecked;
}

// The groups of a snapshot: each head's row and size (the head and its children).
struct Group {
    int head;
    int size;
    bool touched;  // the head or one of its children is selected
};

}  // namespace

CFileDropListCtrl::CFileDropListCtrl() {
    const HRESULT hr = OleInitialize(nullptr);
    if (SUCCEEDED(hr)) {
        m_oleInitialised = 1;
    } else {
        // Said in the log rather than in a box: a control being built is no place to stop the
        // user, and the list works on without shortcuts.
        WriteDebugLogF(u"OLE initialization failed: 0x%08X\n", static_cast<UINT>(hr));
    }
}

CFileDropListCtrl::~CFileDropListCtrl() {
    if (m_oleInitialised != 0) {
        OleUninitialize();
    }
}

void CFileDropListCtrl::PreSubclassWindow() {
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
    CListCtrl::PreSubclassWindow();
}

int CFileDropListCtrl::InsertDroppedFile(const CString& path, int row) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row >= 0 ? row : GetItemCount();
    item.pszText = const_cast<LPWSTR>(path.GetString());
    return InsertItem(&item);
}

void CFileDropListCtrl::SetItemStateSilently(int row, BOOL checked) {
    ++m_silentDepth;
    SetItemState(row, INDEXTOSTATEIMAGEMASK(checked ? kChecked : kUnchecked), LVIS_STATEIMAGEMASK);
    --m_silentDepth;
}

LRESULT CFileDropListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint point(lParam);
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
        case WM_CREATE: {
            const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
            DragAcceptFiles(TRUE);
            return result;
        }
        case WM_NCCALCSIZE:
            // The list never shows a horizontal scroll bar.
            ModifyStyle(WS_HSCROLL, 0);
            break;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_MOUSEMOVE:
            if (m_dragging != 0) {
                DragStep(point);
            }
            if (m_dropCallback != nullptr) {
                m_dropCallback->OnListMouseMove(this, flags, point);
            }
            break;
        case WM_LBUTTONUP:
            if (m_dragging != 0) {
                m_dragging = 0;
                ::ReleaseCapture();
            }
            if (m_dropCallback != nullptr &&
                m_dropCallback->OnListLButtonUp(this, flags, point) != 0) {
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            if (m_dropCallback != nullptr &&
                m_dropCallback->OnListLButtonDown(this, flags, point) != 0) {
                return 0;
            }
            break;
        case WM_LBUTTONDBLCLK:
            if (m_dropCallback != nullptr &&
                m_dropCallback->OnListLButtonDblClk(this, flags, point) != 0) {
                return 0;
            }
            break;
        case WM_MOUSELEAVE:
            if (m_dropCallback != nullptr) {
                m_dropCallback->OnListMouseLeave(this);
            }
            break;
        default:
            break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CFileDropListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && header != nullptr && header->code == LVN_BEGINDRAG) {
        m_dragging = 1;
        m_dragRow = reinterpret_cast<const NMLISTVIEW*>(lParam)->iItem;
        SetCapture();
        if (result != nullptr) {
            *result = 0;
        }
        return TRUE;
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

// ---- Drops ----

void CFileDropListCtrl::OnDropFiles(HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    LVHITTESTINFO hit{};
    hit.pt = cursor;
    int row = HitTest(&hit);
    if (row < 0) {
        const int top = GetTopIndex();
        const int page = GetCountPerPage();
        if (hit.flags & LVHT_BELOW) {
            row = top + page >= GetItemCount() ? -1 : top + page;
        } else if (hit.flags & LVHT_ABOVE) {
            row = top;
        }
    }
    DroppedPathWalk walk(kMaxDropEntries);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::u16string path(length + 1, u'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        if (ExpandDroppedPath(CString(path.c_str()), row, walk) < 0) {
            break;
        }
    }
    if (m_dropCallback != nullptr) {
        CString none;
        int end = -1;
        m_dropCallback->OnDropItem(this, &none, kDropFinished, &end);
    }
    DragFinish(drop);
}

int CFileDropListCtrl::ExpandDroppedPath(const CString& path, int& row, DroppedPathWalk& walk) {
    return WalkDroppedPath(path, walk, [this, &row](const CString& reached, bool folder) {
        if (m_dropCallback != nullptr) {
            CString offered = reached;
            const int answer = m_dropCallback->OnDropItem(
                this, &offered, folder ? kDroppedFolder : kDroppedFile, &row);
            if (answer != 0) {
                return answer;
            }
        }
        if (!folder) {
            InsertDroppedFile(reached, row);
            if (row >= 0) {
                ++row;
            }
        }
        return 0;
    });
}

// ---- Rows and their moves ----

CFileDropListCtrl::Snapshot CFileDropListCtrl::TakeSnapshot() const {
    const int count = GetItemCount();
    Snapshot rows(static_cast<std::size_t>(count));
    int head = -1;
    for (int row = 0; row < count; ++row) {
        LVITEMW item{};
        item.mask = LVIF_INDENT | LVIF_STATE;
        item.iItem = row;
        item.stateMask = LVIS_SELECTED;
        GetItem(&item);
        RowRecord& record = rows[static_cast<std::size_t>(row)];
        record.isChild = item.iIndent != 0 ? 1 : 0;
        record.selected = (item.state & LVIS_SELECTED) != 0 ? 1 : 0;
        if (record.isChild == 0) {
            head = row;
        } else if (head >= 0) {
            RowRecord& owner = rows[static_cast<std::size_t>(head)];
            ++owner.childCount;
            owner.childSelected |= record.selected;
        }
    }
    return rows;
}

// Selection mode 1 has exactly one such head.
int CFileDropListCtrl::FirstHeadWithSelectedChild(const Snapshot& rows) {
    for (std::size_t head = 0; head < rows.size(); ++head) {
        if (rows[head].isChild == 0 && rows[head].childSelected != 0) {
            return static_cast<int>(head);
        }
    }
    return -1;
}

int CFileDropListCtrl::SelectionMode(const Snapshot& rows) {
    int mode = 0;
    bool childSelected = false;
    for (std::size_t i = rows.size(); i-- > 0;) {
        const RowRecord& row = rows[i];
        if (row.isChild != 0) {
            childSelected = childSelected || row.selected != 0;
            continue;
        }
        if (row.selected != 0) {
            mode = 2;
        } else if (childSelected) {
            mode = mode == 0 ? 1 : 2;
        }
        childSelected = false;
    }
    return mode;
}

void CFileDropListCtrl::SwapRows(int a, int b, Snapshot& rows) {
    const bool aChecked = IsChecked(GetItemState(a, LVIS_STATEIMAGEMASK));
    const bool bChecked = IsChecked(GetItemState(b, LVIS_STATEIMAGEMASK));
    LVITEMW first{};
    LVITEMW second{};
    for (auto [item, row] : {std::pair{&first, a}, std::pair{&second, b}}) {
        item->mask = LVIF_PARAM | LVIF_STATE | LVIF_INDENT;
        item->iItem = row;
        item->stateMask = LVIS_SELECTED;
        GetItem(item);
    }
    for (auto [item, row] : {std::pair{&first, b}, std::pair{&second, a}}) {
        item->mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE | LVIF_INDENT;
        item->iItem = row;
        item->iSubItem = 0;
        item->pszText = LPSTR_TEXTCALLBACKW;
        item->iImage = I_IMAGECALLBACK;
        SetItem(item);
    }
    SetItemStateSilently(b, aChecked ? TRUE : FALSE);
    SetItemStateSilently(a, bChecked ? TRUE : FALSE);
    std::swap(rows[static_cast<std::size_t>(a)], rows[static_cast<std::size_t>(b)]);
}

void CFileDropListCtrl::MoveGroupRows(Snapshot& rows, int first, int last, int by) {
    // Each row goes `by` rows on, one swap at a time, the far end first.
    if (by > 0) {
        for (int row = last; row >= first; --row) {
            for (int step = 0; step < by; ++step) {
                SwapRows(row + step, row + step + 1, rows);
            }
        }
    } else {
        for (int row = first; row <= last; ++row) {
            for (int step = 0; step < -by; ++step) {
                SwapRows(row - step, row - step - 1, rows);
            }
        }
    }
}

int CFileDropListCtrl::MoveDown(Snapshot& rows) {
    const int mode = SelectionMode(rows);
    const int count = static_cast<int>(rows.size());
    if (mode == 1) {
        const int head = FirstHeadWithSelectedChild(rows);
        const int last = head + static_cast<int>(rows[static_cast<std::size_t>(head)].childCount);
        if (rows[static_cast<std::size_t>(last)].selected != 0) {
            return 0;
        }
        for (int k = last; k >= head + 2; --k) {
            if (rows[static_cast<std::size_t>(k - 1)].selected != 0) {
                SwapRows(k - 1, k, rows);
            }
        }
        return 1;
    }
    if (mode != 2) {
        return 0;
    }
    std::vector<Group> groups;
    for (int head = 0; head < count; ++head) {
        const RowRecord& record = rows[static_cast<std::size_t>(head)];
        if (record.isChild == 0) {
            groups.push_back({head, static_cast<int>(record.childCount) + 1,
                              record.selected != 0 || record.childSelected != 0});
        }
    }
    int moved = 0;
    int gap = 0;
    for (std::size_t k = groups.size(); k-- > 0;) {
        const Group& group = groups[k];
        if (!group.touched) {
            gap = group.size;
            continue;
        }
        if (gap == 0) {
            break;  // the lowest selected group is at the bottom: nothing below can move
        }
        MoveGroupRows(rows, group.head, group.head + group.size - 1, gap);
        moved = 1;
    }
    return moved;
}

int CFileDropListCtrl::MoveUp(Snapshot& rows) {
    const int mode = SelectionMode(rows);
    const int count = static_cast<int>(rows.size());
    if (mode == 1) {
        const int head = FirstHeadWithSelectedChild(rows);
        const int last = head + static_cast<int>(rows[static_cast<std::size_t>(head)].childCount);
        if (rows[static_cast<std::size_t>(head + 1)].selected != 0) {
            return 0;
        }
        for (int k = head + 2; k <= last; ++k) {
            if (rows[static_cast<std::size_t>(k)].selected != 0) {
                SwapRows(k - 1, k, rows);
            }
        }
        return 1;
    }
    if (mode != 2) {
        return 0;
    }
    int moved = 0;
    int gap = 0;
    for (int head = 0; head < count;) {
        const RowRecord& record = rows[static_cast<std::size_t>(head)];
        if (record.isChild != 0) {
            ++head;
            continue;
        }
        const int size = static_cast<int>(record.childCount) + 1;
        if (record.selected == 0 && record.childSelected == 0) {
            gap = size;
            head += size;
            continue;
        }
        if (gap == 0) {
            break;  // the topmost selected group is at the top: nothing above can move
        }
        MoveGroupRows(rows, head, head + size - 1, -gap);
        moved = 1;
        head += size;
    }
    return moved;
}

int CFileDropListCtrl::MoveSelectionDown() {
    Snapshot rows = TakeSnapshot();
    return MoveDown(rows);
}

int CFileDropListCtrl::MoveSelectionUp() {
    Snapshot rows = TakeSnapshot();
    return MoveUp(rows);
}

// ---- Dragging rows ----

void CFileDropListCtrl::DragStep(POINT point) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    int target = HitTest(&hit);
    if (target < 0) {
        if (hit.flags & LVHT_BELOW) {
            target = GetTopIndex() + GetCountPerPage();
        } else if (hit.flags & LVHT_ABOVE) {
            target = GetTopIndex() - 1;
        } else {
            return;
        }
    }
    if (target == m_dragRow) {
        return;
    }
    for (int delta = target - m_dragRow; delta != 0; delta = target - m_dragRow) {
        Snapshot rows = TakeSnapshot();
        const int mode = SelectionMode(rows);
        if (mode == 1) {
            if ((delta < 0 ? MoveUp(rows) : MoveDown(rows)) == 0) {
                break;
            }
            m_dragRow += delta < 0 ? -1 : 1;
            continue;
        }
        if (mode != 2) {
            break;
        }
        // The group of the grabbed row, and the next group beside it that is not moving.
        int group = -1;
        for (int head = 0; head <= m_dragRow && head < static_cast<int>(rows.size()); ++head) {
            const RowRecord& record = rows[static_cast<std::size_t>(head)];
            if (record.isChild == 0 && m_dragRow < head + 1 + record.childCount) {
                group = head;
            }
        }
        if (group < 0) {
            break;
        }
        int neighbour = -1;
        if (delta > 0) {
            for (int row = group + 1; row < static_cast<int>(rows.size()); ++row) {
                const RowRecord& record = rows[static_cast<std::size_t>(row)];
                if (record.isChild == 0 && record.selected == 0 && record.childSelected == 0) {
                    neighbour = row;
                    break;
                }
            }
        } else {
            for (int row = group - 1; row >= 0; --row) {
                const RowRecord& record = rows[static_cast<std::size_t>(row)];
                if (record.isChild == 0 && record.selected == 0 && record.childSelected == 0) {
                    neighbour = row;
                    break;
                }
            }
        }
        if (neighbour < 0) {
            break;
        }
        const int size = static_cast<int>(rows[static_cast<std::size_t>(neighbour)].childCount) + 1;
        // The pointer is not yet past the neighbouring group.
        if (std::abs(delta) < size) {
            break;
        }
        if ((delta < 0 ? MoveUp(rows) : MoveDown(rows)) == 0) {
            break;
        }
        m_dragRow += delta < 0 ? -size : size;
    }
    EnsureVisible(m_dragRow, TRUE);
    if (m_dropCallback != nullptr) {
        CString none;
        int row = m_dragRow;
        m_dropCallback->OnDropItem(this, &none, kRowsMoved, &row);
    }
}
