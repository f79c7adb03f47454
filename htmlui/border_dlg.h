// CBorderDlg: a frame-shaped child window laid over the edges of a borderless HTML dialog, so
// the user can resize it. Dragging an edge or a corner of the frame resizes the dialog down to a
// minimum size; the cursor shows the direction.
#pragma once

#include "platform/base/types.h"
#include "platform/mfc/dialog.h"
#include "platform/ui/cursors.h"

// The frame's dialog template: a visible child with no controls.
constexpr UINT kBorderDlgTemplate = 200;
void RegisterBorderDialogTemplate();

class CBorderDlg : public CDialog {
public:
    // Edges the mouse is near, or being dragged.
    static constexpr int kLeftEdge = 1;
    static constexpr int kRightEdge = 2;
    static constexpr int kTopEdge = 4;
    static constexpr int kBottomEdge = 8;

    CBorderDlg();

    // Lays the frame, `thickness` pixels wide, over `target`'s client area, making the window on
    // first use. FALSE when it cannot be made.
    BOOL Show(HWND target, int thickness);
    // Takes the frame away.
    void Hide();

    // The smallest size a drag leaves the target at, at 96 DPI; scaled to the target's DPI when
    // `m_scaleMinimumByDpi` is set.
    int m_minimumWidth = 320;
    int m_minimumHeight = 240;
    BOOL m_scaleMinimumByDpi = FALSE;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);

    DECLARE_MESSAGE_MAP()

private:
    // Only the frame shows and takes the mouse: the client rectangle less the inside.
    void UpdateFrameRegion(int width, int height);
    // The edges within the margin of `point` (client coordinates).
    int EdgesAt(CPoint point) const;
    void ResizeTarget(POINT screenPoint);
    SIZE MinimumSize() const;
    void ShowEdgeCursor() const;

    int m_thickness = 20;
    int m_edgeMargin = 40;
    HWND m_target = nullptr;
    BOOL m_dragging = FALSE;
    int m_edges = 0;
    RECT m_targetRectAtPress{};
    POINT m_pressPoint{};
    HCURSOR m_arrow;
    HCURSOR m_northSouth;
    HCURSOR m_westEast;
    HCURSOR m_northeastSouthwest;
    HCURSOR m_northwestSoutheast;
};

// Whether `point`, in `reference`'s client coordinates, lies inside `other`'s window rectangle;
// false without `other`.
bool IsPointOverWindow(HWND reference, HWND other, POINT point);
