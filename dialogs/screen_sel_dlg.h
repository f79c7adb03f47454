// CScreenSelDlg: the full-screen picker of a capture region over all monitors. It shows a frozen
// snapshot of the desktop in grey with the part under the pointer in colour; the user clicks a
// window (its client area or its whole frame), clicks a monitor, or drags a rectangle, and the
// left button's release ends it with IDOK, the right button's with IDCANCEL.
//
// The result, after IDOK:
//   a window: m_targetWindow, m_clientArea (1: its client area, 0: its window rectangle) and
//     m_selection, empty for all of it or a rectangle relative to that area's top-left corner;
//   a monitor: m_desktopName, its device name, and an empty m_selection (the monitor's
//     rectangle when its device name cannot be read);
//   a free rectangle: m_selection in screen coordinates, the whole virtual screen where neither
//     a window nor a monitor is.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/monitor_layout.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/mfc/dialog.h"
#include "platform/text/cstring.h"

constexpr UINT kScreenSelDialogTemplate = 155;

class CScreenSelDlg : public CDialog {
public:
    // One picture of the virtual screen's size: a memory DC with a 24-bit bottom-up DIB section
    // selected into it, both freed with it.
    class Snapshot;

    explicit CScreenSelDlg(CWnd* parent = nullptr);
    ~CScreenSelDlg() override;
    CScreenSelDlg(const CScreenSelDlg&) = delete;
    CScreenSelDlg& operator=(const CScreenSelDlg&) = delete;

    // The studio-range grey of a colour: 16 + 0.257 R + 0.504 G + 0.098 B, each term truncated.
    static BYTE Luma(BYTE red, BYTE green, BYTE blue);

    RECT m_selection{};
    HWND m_targetWindow = nullptr;
    int m_clientArea = 0;
    CString m_desktopName;
    int m_buttonDown = 0;
    // The pointer moved more than 2 pixels from the press: a rubber band is being drawn.
    int m_banding = 0;
    POINT m_downPoint{-1, -1};  // client coordinates of the press
    POINT m_cursorPoint{};      // client coordinates of the pointer
    // Screen rectangle of the window part or monitor under the pointer.
    RECT m_targetRect{};
    MonitorLayout m_desktopLayout;

protected:
    // Takes the snapshots and covers the virtual screen.
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // A window part the pointer may pick: a window's client area (kind 1) or its whole window
    // (kind 0), in screen coordinates.
    struct Candidate {
        HWND window;
        RECT rect;
        int kind;
    };
    static std::vector<Candidate> ListCandidates();

    bool TakeSnapshots();
    void Track(POINT point);
    void TrackBand(POINT point);
    void TrackHover(POINT point);
    void ClearResult();
    void Paint();
    void ComposeCanvas(const RECT& selection, const RECT& frame);
    void DrawLabel();
    POINT ToScreen(POINT client) const;
    RECT ToClient(const RECT& screen) const;

    std::unique_ptr<Snapshot> m_colourShot;
    std::unique_ptr<Snapshot> m_greyShot;
    std::unique_ptr<Snapshot> m_canvas;
};
