#include "dialogs/screen_sel_dlg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dialogs/window_process_helpers.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/afx_types.h"
#include "platform/ui/desktop_picture.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/painting.h"
#include "platform/ui/rect_math.h"

namespace {

using haldor::ui::ContainsPoint;
using haldor::ui::Intersection;
using haldor::ui::IsEmptyRect;

// A press turns into a rubber band once the pointer is more than this far from it.
constexpr int kBandingDistance = 2;
constexpr COLORREF kFrameColour = RGB(0xFF, 0, 0);
// The label sits this far right of and below the pointer, with this margin around its text.
constexpr int kLabelOffset = 10;
constexpr int kLabelMargin = 5;
constexpr int kLabelFontHeight = -12;

bool ContainsWhole(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

RECT Moved(RECT rect, LONG dx, LONG dy) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    return rect;
}

RECT Inflated(RECT rect, LONG by) {
    return RECT{rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

// Each channel's share of the grey, truncated per term as the studio-range formula is applied
// to whole pixels.
struct LumaTerms {
    std::array<BYTE, 256> red{};
    std::array<BYTE, 256> green{};
    std::array<BYTE, 256> blue{};
};

const LumaTerms& Terms() {
    static const LumaTerms terms = [] {
        LumaTerms made;
        for (int value = 0; value < 256; ++value) {
            made.red[value] = static_cast<BYTE>(0.257f * static_cast<float>(value));
            made.green[value] = static_cast<BYTE>(0.504f * static_cast<float>(value));
            made.blue[value] = static_cast<BYTE>(0.098f * static_cast<float>(value));
        }
        return made;
    }();
    return terms;
}

BOOL AddCandidateWindow(HWND window, LPARAM windows) {
    if (IsCapturableWindow(window, false)) {
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    }
    return TRUE;
}

}  // namespace

class CScreenSelDlg::Snapshot {
public:
    Snapshot(HDC screen, int width, int height) : m_width(width), m_height(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;  // bottom-up
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        info.bmiHeader.biSizeImage = static_cast<DWORD>(Stride() * height);
        m_dc = CreateCompatibleDC(screen);
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<BYTE*>(bits);
        if (m_dc != nullptr && m_bitmap != nullptr) {
            m_replaced = SelectObject(m_dc, m_bitmap);
        }
    }
    ~Snapshot() {
        if (m_replaced != nullptr) {
            SelectObject(m_dc, m_replaced);
        }
        if (m_bitmap != nullptr) {
            DeleteObject(m_bitmap);
        }
        if (m_dc != nullptr) {
            DeleteDC(m_dc);
        }
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    bool Ok() const { return m_replaced != nullptr && m_bits != nullptr; }
    HDC Dc() const { return m_dc; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Rows are 24-bit pixels padded to whole four-byte words.
    std::size_t Stride() const { return (static_cast<std::size_t>(m_width) * 24 + 31) / 32 * 4; }
    // Row `y` counted from the top.
    BYTE* Row(int y) const {
        return m_bits + Stride() * static_cast<std::size_t>(m_height - 1 - y);
    }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_replaced = nullptr;
    BYTE* m_bits = nullptr;
};

CScreenSelDlg::CScreenSelDlg(CWnd* parent) : CDialog(kScreenSelDialogTemplate, parent) {
    m_desktopLayout.Refresh();
}

CScreenSelDlg::~CScreenSelDlg() = default;

BYTE CScreenSelDlg::Luma(BYTE red, BYTE green, BYTE blue) {
    const LumaTerms& terms = Terms();
    return static_cast<BYTE>(16 + terms.red[red] + terms.green[green] + terms.blue[blue]);
}

BOOL CScreenSelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    POINT cursor{};
    GetCursorPos(&cursor);
    const RECT& screen = m_desktopLayout.m_virtualScreen;
    m_cursorPoint = POINT{cursor.x - screen.left, cursor.y - screen.top};
    TakeSnapshots();
    ::MoveWindow(m_hWnd, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, FALSE);
    return TRUE;
}

// A virtual screen too large for a picture leaves the picker without snapshots: it paints
// nothing but still picks.
bool CScreenSelDlg::TakeSnapshots() {
    const RECT& screen = m_desktopLayout.m_virtualScreen;
    const int width = screen.right - screen.left;
    const int height = screen.bottom - screen.top;
    std::vector<uint32_t> pixels;
    if (width <= 0 || height <= 0 || !haldor::ui::GrabScreen(screen, &pixels)) {
        return false;
    }
    HDC screenDc = GetDC(nullptr);
    auto colour = std::make_unique<Snapshot>(screenDc, width, height);
    auto grey = std::make_unique<Snapshot>(screenDc, width, height);
    auto canvas = std::make_unique<Snapshot>(screenDc, width, height);
    ReleaseDC(nullptr, screenDc);
    if (!colour->Ok() || !grey->Ok() || !canvas->Ok()) {
        return false;
    }
    for (int y = 0; y < height; ++y) {
        BYTE* colourRow = colour->Row(y);
        BYTE* greyRow = grey->Row(y);
        const uint32_t* source = pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const BYTE blue = static_cast<BYTE>(source[x]);
            const BYTE green = static_cast<BYTE>(source[x] >> 8);
            const BYTE red = static_cast<BYTE>(source[x] >> 16);
            colourRow[3 * x] = blue;
            colourRow[3 * x + 1] = green;
            colourRow[3 * x + 2] = red;
            const BYTE luma = Luma(red, green, blue);
            std::memset(greyRow + 3 * x, luma, 3);
        }
    }
    m_colourShot = std::move(colour);
    m_greyShot = std::move(grey);
    m_canvas = std::move(canvas);
    return true;
}

LRESULT CScreenSelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return FALSE;  // every paint covers the whole window
        case WM_MOUSEMOVE:
            Track(CPoint(lParam));
            return 0;
        case WM_LBUTTONDOWN:
            m_downPoint = CPoint(lParam);
            m_buttonDown = 1;
            Invalidate(FALSE);
            return 0;
        case WM_LBUTTONUP:
            EndDialog(IDOK);
            return 0;
        case WM_RBUTTONUP:
            EndDialog(IDCANCEL);
            return 0;
        case WM_PAINT:
            Paint();
            return 0;
        default:
            return CDialog::WindowProc(message, wParam, lParam);
    }
}

std::vector<CScreenSelDlg::Candidate> CScreenSelDlg::ListCandidates() {
    std::vector<HWND> windows;
    EnumTopLevelWindows(AddCandidateWindow, reinterpret_cast<LPARAM>(&windows));
    std::vector<Candidate> candidates;
    candidates.reserve(windows.size() * 2);
    for (HWND window : windows) {
        RECT client{};
        ::GetClientRect(window, &client);
        POINT origin{0, 0};
        ::ClientToScreen(window, &origin);
        candidates.push_back({window, Moved(client, origin.x, origin.y), 1});
        RECT whole{};
        ::GetWindowRect(window, &whole);
        candidates.push_back({window, whole, 0});
    }
    return candidates;
}

void CScreenSelDlg::ClearResult() {
    m_targetWindow = nullptr;
    m_selection = RECT{};
    m_targetRect = RECT{};
    m_clientArea = 0;
    m_desktopName.Empty();
}

void CScreenSelDlg::Track(POINT point) {
    m_cursorPoint = point;
    if (m_buttonDown != 0 && m_banding == 0 &&
        (std::abs(m_downPoint.x - point.x) > kBandingDistance ||
         std::abs(m_downPoint.y - point.y) > kBandingDistance)) {
        m_banding = 1;
    }
    if (m_banding != 0) {
        TrackBand(point);
    } else if (m_buttonDown == 0) {
        TrackHover(point);
    }
    Invalidate(FALSE);
}

// Both corner pixels lie inside the band. It belongs to the window part under the press only
// when it lies wholly inside it, or inside that window's other part listed next.
void CScreenSelDlg::TrackBand(POINT point) {
    ClearResult();
    const LONG left = std::min(m_downPoint.x, point.x);
    const LONG top = std::min(m_downPoint.y, point.y);
    const RECT band{left, top, left + std::abs(m_downPoint.x - point.x) + 1,
                    top + std::abs(m_downPoint.y - point.y) + 1};
    const RECT& screen = m_desktopLayout.m_virtualScreen;
    m_selection = Moved(band, screen.left, screen.top);
    const POINT press = ToScreen(m_downPoint);
    const std::vector<Candidate> candidates = ListCandidates();
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (!ContainsPoint(candidates[k].rect, press)) {
            continue;
        }
        const Candidate* target = nullptr;
        if (ContainsWhole(candidates[k].rect, m_selection)) {
            target = &candidates[k];
        } else if (k + 1 < candidates.size() && candidates[k + 1].window == candidates[k].window &&
                   ContainsWhole(candidates[k + 1].rect, m_selection)) {
            target = &candidates[k + 1];
        }
        if (target != nullptr) {
            m_targetWindow = target->window;
            m_clientArea = target->kind;
            m_targetRect = target->rect;
            m_selection = Moved(m_selection, -m_targetRect.left, -m_targetRect.top);
        }
        return;
    }
}

void CScreenSelDlg::TrackHover(POINT point) {
    ClearResult();
    const POINT onScreen = ToScreen(point);
    for (const Candidate& candidate : ListCandidates()) {
        if (ContainsPoint(candidate.rect, onScreen)) {
            m_targetWindow = candidate.window;
            m_targetRect = candidate.rect;
            m_clientArea = candidate.kind;
            break;
        }
    }
    if (m_targetWindow == nullptr) {
        for (const MonitorEntry& monitor : m_desktopLayout.m_monitors) {
            if (!ContainsPoint(monitor.m_monitorRect, onScreen)) {
                continue;
            }
            m_targetRect = monitor.m_monitorRect;
            MONITORINFOEXW info{};
            info.cbSize = sizeof(info);
            if (GetMonitorInfoW(monitor.m_monitorHandle, &info)) {
                m_desktopName = info.szDevice;
            } else {
                m_selection = m_targetRect;
            }
            break;
        }
    }
    if (IsEmptyRect(m_selection) && IsEmptyRect(m_targetRect)) {
        m_selection = m_desktopLayout.m_virtualScreen;
    }
}

POINT CScreenSelDlg::ToScreen(POINT client) const {
    const RECT& screen = m_desktopLayout.m_virtualScreen;
    return POINT{client.x + screen.left, client.y + screen.top};
}

RECT CScreenSelDlg::ToClient(const RECT& screenRect) const {
    const RECT& screen = m_desktopLayout.m_virtualScreen;
    return Moved(screenRect, -screen.left, -screen.top);
}

void CScreenSelDlg::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc != nullptr && m_canvas != nullptr) {
        RECT selection{};
        RECT frame{};
        if (!IsEmptyRect(m_targetRect)) {
            const RECT target = ToClient(m_targetRect);
            if (IsEmptyRect(m_selection)) {
                selection = target;
            } else {
                selection = Moved(m_selection, target.left, target.top);
                frame = target;
            }
        } else if (!IsEmptyRect(m_selection)) {
            selection = ToClient(m_selection);
        }
        ComposeCanvas(selection, frame);
        DrawLabel();
        BitBlt(dc, 0, 0, m_canvas->Width(), m_canvas->Height(), m_canvas->Dc(), 0, 0, SRCCOPY);
    }
    ::EndPaint(m_hWnd, &paint);
}

void CScreenSelDlg::ComposeCanvas(const RECT& selection, const RECT& frame) {
    const HDC canvas = m_canvas->Dc();
    const int width = m_canvas->Width();
    const int height = m_canvas->Height();
    if (IsEmptyRect(selection)) {
        BitBlt(canvas, 0, 0, width, height, m_colourShot->Dc(), 0, 0, SRCCOPY);
    } else {
        const RECT bands[] = {
            {0, 0, selection.left, height},
            {selection.right, 0, width, height},
            {selection.left, 0, selection.right, selection.top},
            {selection.left, selection.bottom, selection.right, height},
        };
        for (const RECT& band : bands) {
            if (!IsEmptyRect(band)) {
                BitBlt(canvas, band.left, band.top, band.right - band.left, band.bottom - band.top,
                       m_greyShot->Dc(), band.left, band.top, SRCCOPY);
            }
        }
        BitBlt(canvas, selection.left, selection.top, selection.right - selection.left,
               selection.bottom - selection.top, m_colourShot->Dc(), selection.left, selection.top,
               SRCCOPY);
    }
    HBRUSH red = CreateSolidBrush(kFrameColour);
    for (const RECT& framed : {selection, frame}) {
        if (IsEmptyRect(framed)) {
            continue;
        }
        for (LONG by = 1; by <= 3; ++by) {
            const RECT around = Inflated(framed, by);
            FrameRect(canvas, &around, red);
        }
    }
    if (m_banding == 0) {
        const RECT vertical{m_cursorPoint.x, 0, m_cursorPoint.x + 1, height};
        const RECT horizontal{0, m_cursorPoint.y, width, m_cursorPoint.y + 1};
        FillRect(canvas, &vertical, red);
        FillRect(canvas, &horizontal, red);
    }
    DeleteObject(red);
}

void CScreenSelDlg::DrawLabel() {
    const HDC canvas = m_canvas->Dc();
    const POINT pointer = ToScreen(m_cursorPoint);
    const LONG selectionWidth = m_selection.right - m_selection.left;
    const LONG selectionHeight = m_selection.bottom - m_selection.top;
    CString text;
    if (m_banding != 0) {
        text.Format(u"%d, %d\n%d x %d", static_cast<int>(m_selection.left),
                    static_cast<int>(m_selection.top), static_cast<int>(selectionWidth),
                    static_cast<int>(selectionHeight));
    } else if (IsEmptyRect(m_selection)) {
        text.Format(u"%d, %d", static_cast<int>(pointer.x), static_cast<int>(pointer.y));
    } else {
        text.Format(u"%d, %d\n%d x %d", static_cast<int>(pointer.x), static_cast<int>(pointer.y),
                    static_cast<int>(selectionWidth), static_cast<int>(selectionHeight));
    }
    HFONT font = CreateFontW(kLabelFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, u"Arial");
    const HGDIOBJ previousFont = SelectObject(canvas, font);
    RECT measured{0, 0, 0, 0};
    DrawTextW(canvas, text.GetString(), -1, &measured, DT_CALCRECT);
    const LONG textWidth = measured.right - measured.left;
    const LONG textHeight = measured.bottom - measured.top;
    RECT box{m_cursorPoint.x + kLabelOffset, m_cursorPoint.y + kLabelOffset,
             m_cursorPoint.x + textWidth + 2 * kLabelOffset,
             m_cursorPoint.y + textHeight + 2 * kLabelOffset};
    // Near a monitor's right or bottom edge the label goes left of or above the pointer.
    for (const MonitorEntry& monitor : m_desktopLayout.m_monitors) {
        if (!ContainsPoint(monitor.m_monitorRect, pointer)) {
            continue;
        }
        const RECT overlap = Intersection(box, ToClient(monitor.m_monitorRect));
        const LONG boxWidth = box.right - box.left;
        const LONG boxHeight = box.bottom - box.top;
        if (overlap.right - overlap.left < boxWidth) {
            box = Moved(box, -(boxWidth + 2 * kLabelOffset), 0);
        }
        if (overlap.bottom - overlap.top < boxHeight) {
            box = Moved(box, 0, -(boxHeight + 2 * kLabelOffset));
        }
        break;
    }
    FillRect(canvas, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const RECT inside = Inflated(box, -1);
    FillRect(canvas, &inside, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT textRect{box.left + kLabelMargin, box.top + kLabelMargin,
                  box.left + kLabelMargin + textWidth, box.top + kLabelMargin + textHeight};
    DrawTextW(canvas, text.GetString(), -1, &textRect, 0);
    SelectObject(canvas, previousFont);
    DeleteObject(font);
}
