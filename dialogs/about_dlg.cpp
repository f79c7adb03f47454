#include "dialogs/about_dlg.h"

#include <cstring>
#include <utility>
#include <vector>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_loader.h"
#include "control/properties/version_key.h"
#include "dialogs/native_dialog_templates.h"
#include "dialogs/version_info.h"
#include "htmlui/html_page_address.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/afx_types.h"
#include "platform/mfc/data_exchange.h"
#include "platform/ui/cursors.h"
#include "platform/ui/drag_gestures.h"
#include "platform/ui/shell_execute.h"
#include "platform/ui/window_surface.h"

namespace {

constexpr WORD kPictureResource = 168;
// Where the version is written into the picture: its left edge and its baseline's bottom.
constexpr int kVersionLeft = 39;
constexpr int kVersionBottom = 144;
constexpr COLORREF kVersionColour = RGB(0x4D, 0x4D, 0x4D);
constexpr int kVersionFontHeight = -16;
constexpr COLORREF kNoOutline = 0xFFFFFFFF;

BITMAPINFOHEADER PictureHeader(LONG width, LONG height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;  // bottom-up, as the loader gives the rows
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(width * height * 4);
    return header;
}

// Layered windows take their pixels with the colours already weighted by their alpha.
void Premultiply(std::vector<BYTE>& pixels) {
    for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
        const unsigned alpha = pixels[at + 3];
        for (std::size_t channel = 0; channel < 3; ++channel) {
            pixels[at + channel] = static_cast<BYTE>((pixels[at + channel] * alpha + 127) / 255);
        }
    }
}

}  // namespace

CAboutDlg::CAboutDlg(CWnd* parent) : CMainSkinnedDlg(kAboutDialogTemplate, parent) {}

CAboutDlg::~CAboutDlg() = default;

CString CAboutDlg::VersionText() {
    return CString(u"Version ") + VersionKeyText(GetVersionInfoString(nullptr, u"FileVersion"));
}

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
    CMainSkinnedDlg::DoDataExchange(dx);
    DDX_Control(dx, native_dialog_ids::kAboutClose, m_closeArea);
    DDX_Control(dx, native_dialog_ids::kAboutLink, m_linkArea);
}

BOOL CAboutDlg::OnInitDialog() {
    CMainSkinnedDlg::OnInitDialog();
    m_handCursor = LoadCursorW(nullptr, IDC_HAND);
    return TRUE;
}

LRESULT CAboutDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW: {
            const LRESULT result = CMainSkinnedDlg::WindowProc(message, wParam, lParam);
            if (wParam != 0 && m_firstShow != 0) {
                m_firstShow = 0;
                DrawPicture();
            }
            return result;
        }
        case WM_MOUSEMOVE:
            if (IsInArea(m_closeArea, CPoint(lParam)) || IsInArea(m_linkArea, CPoint(lParam))) {
                SetCursor(m_handCursor);
            }
            break;
        case WM_LBUTTONDOWN:
            OnPress(CPoint(lParam), lParam);
            break;
        default:
            break;
    }
    return CMainSkinnedDlg::WindowProc(message, wParam, lParam);
}

bool CAboutDlg::IsInArea(const CStatic& area, POINT client) const {
    if (area.m_hWnd == nullptr) {
        return false;
    }
    RECT rect{};
    area.GetWindowRect(&rect);
    ScreenToClient(&rect);
    return client.x >= rect.left && client.x < rect.right && client.y >= rect.top &&
           client.y < rect.bottom;
}

void CAboutDlg::OnPress(POINT client, LPARAM lParam) {
    if (IsInArea(m_closeArea, client)) {
        EndDialog(IDOK);
        return;
    }
    if (IsInArea(m_linkArea, client)) {
        // Only a web page: whatever the address, the desktop never opens a file or a program
        // from here.
        if (IsWebAddress(kMakerWebPage)) {
            ShellExecuteW(m_hWnd, u"open", kMakerWebPage, nullptr, nullptr, SW_SHOWNORMAL);
        }
        return;
    }
    SetFocus();
    POINT screen = CPoint(lParam);
    ClientToScreen(&screen);
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION,
                MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

void CAboutDlg::DrawPicture() {
    RECT created{};
    GetWindowRect(&created);
    CImageLoader picture(nullptr, MAKEINTRESOURCEW(kPictureResource), u"PNG",
                         CImageLoader::kLoadAlpha);
    const LONG width = static_cast<LONG>(picture.GetWidth());
    const LONG height = static_cast<LONG>(picture.GetHeight());
    if (width <= 0 || height <= 0) {
        return;
    }
    std::vector<BYTE> pixels = picture.GetPixels();
    const BITMAPINFOHEADER header = PictureHeader(width, height);

    HFONT font = CreateFontW(kVersionFontHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"Arial");
    {
        CImageDrawing view;
        view.Attach(pixels.data() + static_cast<std::size_t>(height - 1) * width * 4, &header,
                    -width * 4);
        const CString text = VersionText();
        RECT measured{0, 0, 0, 0};
        view.DrawText(text.GetString(), 0, 0, kVersionColour, font, DT_CALCRECT, &measured,
                      kNoOutline);
        view.DrawText(text.GetString(), kVersionLeft,
                      kVersionBottom - (measured.bottom - measured.top), kVersionColour, font, 0,
                      nullptr, kNoOutline);
    }
    DeleteObject(font);
    Premultiply(pixels);

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    BITMAPINFO info{};
    info.bmiHeader = header;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits != nullptr && memory != nullptr) {
        std::memcpy(bits, pixels.data(), pixels.size());
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        POINT position{(created.left + created.right) / 2 - width / 2,
                       (created.top + created.bottom) / 2 - height / 2};
        SIZE size{width, height};
        POINT source{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UpdateLayeredWindow(m_hWnd, screen, &position, &size, memory, &source, 0, &blend,
                            ULW_ALPHA);
        SelectObject(memory, previous);
    }
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    DeleteDC(memory);

    // The areas where clicks close the box or open the page; the picture shows what they are.
    // A layered window shows none of its children, and the areas take no clicks themselves, as
    // plain statics let them through to the box: hidden, they only mark their rectangles.
    for (auto [area, rect] :
         {std::pair{&m_closeArea, kCloseArea}, std::pair{&m_linkArea, kLinkArea}}) {
        area->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                         FALSE);
        area->SetWindowText(u"");
        area->ShowWindow(SW_HIDE);
    }
}
