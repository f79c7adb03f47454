// CFileDropListCtrl: the scene panel's list of sources, rows of items each followed by the
// indented rows of its group. On top of the list view it takes files and folders dropped from
// the desktop (shortcuts resolved, folders expanded), lets the user drag the selected rows to
// reorder them (children inside their group, whole groups past each other), and changes check
// boxes silently, so that its owner can tell its own changes from the user's. It tells its owner
// everything through IFileDropListCtrlCB.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/mfc/list_ctrl.h"
#include "platform/text/cstring.h"

class CFileDropListCtrl;
struct DroppedPathWalk;

// What the owner of a file-drop list hears of it.
class IFileDropListCtrlCB {
public:
    // A dropped file (kind 0, the path resolved) or folder (kind 1): 0 lets the list insert the
    // file or expand the folder, above 0 means the owner handled it, below 0 stops the drop. The
    // end of a drop (kind 2; an empty path, *row -1) and rows moved by a drag (kind 3; *row the
    // grabbed row's new index) are told too; their answers are not used. The owner may change
    // *row, where the next file goes.
    virtual int OnDropItem(CFileDropListCtrl* list, CString* path, int kind, int* row) = 0;
    // Every mouse move over the list, after any drag step.
    virtual void OnListMouseMove(CFileDropListCtrl* list, UINT flags, CPoint point) = 0;
    virtual void OnListMouseLeave(CFileDropListCtrl* list) = 0;
    // Non-zero: the owner took the message, and the list does nothing more with it.
    virtual int OnListLButtonDown(CFileDropListCtrl* list, UINT flags, CPoint point) = 0;
    virtual int OnListLButtonDblClk(CFileDropListCtrl* list, UINT flags, CPoint point) = 0;
    virtual int OnListLButtonUp(CFileDropListCtrl* list, UINT flags, CPoint point) = 0;

protected:
    ~IFileDropListCtrlCB() = default;
};

class CFileDropListCtrl : public CListCtrl {
public:
    // The kinds OnDropItem tells.
    static constexpr int kDroppedFile = 0;
    static constexpr int kDroppedFolder = 1;
    static constexpr int kDropFinished = 2;
    static constexpr int kRowsMoved = 3;
    // How many folder entries one drop lists in all.
    static constexpr std::size_t kMaxDropEntries = 65536;

    // Initialises OLE on the thread for the list's life; a failure is logged, and the list works
    // on without shortcuts.
    CFileDropListCtrl();
    ~CFileDropListCtrl() override;
    CFileDropListCtrl(const CFileDropListCtrl&) = delete;
    CFileDropListCtrl& operator=(const CFileDropListCtrl&) = delete;

    // Inserts a row of `path`'s text at `row`, or at the end for a row below 0; its index.
    virtual int InsertDroppedFile(const CString& path, int row);
    // Moves the selected children one row inside their group, or the selected groups past the
    // neighbouring group: 1 when something moved, else 0.
    int MoveSelectionUp();
    int MoveSelectionDown();
    // Sets the row's check box (checked or not) with m_silentDepth raised.
    void SetItemStateSilently(int row, BOOL checked);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_dragging = 0;                             // rows are being dragged; the mouse is captured
    int m_dragRow = 0;                              // where the grabbed row is now
    IFileDropListCtrlCB* m_dropCallback = nullptr;  // not owned
    int m_oleInitialised = 0;
    // Raised while the list changes check boxes itself: the owner ignores the list's item
    // changes meanwhile.
    int m_silentDepth = 0;

protected:
    // Adds info tips and whole-row selection to the list's extended styles.
    void PreSubclassWindow() override;
    // A drag of rows begins (LVN_BEGINDRAG, kept from the parent).
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // One row as the moves see it.
    struct RowRecord {
        int isChild = 0;
        int selected = 0;
        int childSelected = 0;     // heads: a child is selected
        long long childCount = 0;  // heads: how many children follow
    };
    using Snapshot = std::vector<RowRecord>;
    // 0 nothing selected; 1 children of one unselected head only; 2 anything else selected.
    static int SelectionMode(const Snapshot& rows);
    // The head whose children hold the selection in mode 1.
    static int FirstHeadWithSelectedChild(const Snapshot& rows);
    Snapshot TakeSnapshot() const;
    int MoveDown(Snapshot& rows);
    int MoveUp(Snapshot& rows);
    void MoveGroupRows(Snapshot& rows, int first, int last, int by);
    // Exchanges two rows: their data, indent and selection move, their text and image are asked
    // of the owner again, and their check boxes follow silently.
    void SwapRows(int a, int b, Snapshot& rows);

    void OnDropFiles(HDROP drop);
    int ExpandDroppedPath(const CString& path, int& row, DroppedPathWalk& walk);
    void DragStep(POINT point);
};
