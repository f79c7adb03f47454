// The static class: text and frames that ask their parent for colours, owner-drawn panes, and
// clicks reported with SS_NOTIFY.
#include "platform/controls/control_procedures.h"
#include "platform/controls/control_window.h"
#include "platform/controls/controls.h"
#include "platform/controls/icon_pixels.h"
#include "platform/controls/image_pixels.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/painting.h"

namespace haldor::controls {
namespace {

class StaticModel {
public:
    StaticModel(HWND, const CREATESTRUCTW&) {}

    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                if (StyleOf(hwnd) & SS_NOTIFY) {
                    NotifyCommand(hwnd, message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
                }
                return 0;
            case WM_ENABLE:
                if (StyleOf(hwnd) & SS_NOTIFY) {
                    NotifyCommand(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
                }
                InvalidateRect(hwnd, nullptr, FALSE);
                return 0;
            case WM_SETTEXT: {
                LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
                InvalidateRect(hwnd, nullptr, TRUE);
                return result;
            }
            case STM_SETICON:
            case STM_SETIMAGE: {
                HANDLE previous = image_;
                image_ = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : lParam);
                InvalidateRect(hwnd, nullptr, TRUE);
                return reinterpret_cast<LRESULT>(previous);
            }
            case STM_GETICON:
            case STM_GETIMAGE:
                return reinterpret_cast<LRESULT>(image_);
            case WM_GETDLGCODE:
                return DLGC_STATIC;
            case WM_PAINT:
                Paint(hwnd);
                return 0;
            default:
                return DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }

private:
    void Paint(HWND hwnd) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client{};
        GetClientRect(hwnd, &client);
        if ((StyleOf(hwnd) & SS_TYPEMASK) == SS_OWNERDRAW) {
            SendDrawItem(hwnd, ODT_STATIC, ODA_DRAWENTIRE, IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED,
                         dc, client);
        } else {
            HBRUSH brush = AskParentForColours(hwnd, WM_CTLCOLORSTATIC, dc);
            if (brush) {
                FillRect(dc, &client, brush);
            }
            if ((StyleOf(hwnd) & SS_TYPEMASK) == SS_ICON) {
                // An icon static shows its icon at the top left, and no text.
                if (const std::optional<ImagePixels> icon =
                        IconPixels(reinterpret_cast<HICON>(image_))) {
                    DrawPixels(*icon, dc, 0, 0);
                }
                EndPaint(hwnd, &paint);
                return;
            }
            WCHAR text[512];
            int length = GetWindowTextW(hwnd, text, 512);
            SetBkMode(dc, TRANSPARENT);
            TextOutW(dc, client.left, client.top, text, length);
        }
        EndPaint(hwnd, &paint);
    }

    HANDLE image_ = nullptr;
};

}  // namespace

LRESULT StaticProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProcedure<StaticModel>(hwnd, message, wParam, lParam);
}

}  // namespace haldor::controls
