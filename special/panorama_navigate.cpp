#include "special/panorama_navigate.h"

#include <algorithm>

#include "app/member_factory.h"
#include "items/video_item.h"
#include "platform/ui/ui_messages.h"
#include "sources/video_source.h"

namespace panorama_navigate {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kHalfTurn = 3.1415925f;
constexpr float kFullTurn = 6.283185f;
constexpr float kQuarterTurn = 1.5707963f;
// A source this wide (and half as high) turns the view one degree per pixel at zoom 1.
constexpr float kPixelsPerDegreeWidth = 537.0f;
constexpr float kPixelsPerDegreeHeight = 268.0f;
// Without a size, the divisor on both axes.
constexpr float kSizelessDivisor = 10.0f;
constexpr float kZoomPerNotch = 0.2f / 120.0f;

// How many source pixels make one degree of turn, on each axis.
void DragDivisors(CVideoItem& item, float& gx, float& gy) {
    gx = gy = kSizelessDivisor;
    SIZE size{};
    if (item.source && item.source->GetNativeSize(size, false) && size.cx != 0 && size.cy != 0) {
        gx = static_cast<float>(size.cx) / kPixelsPerDegreeWidth;
        gy = static_cast<float>(size.cy) / kPixelsPerDegreeHeight;
    }
}

}  // namespace panorama_navigate

HRESULT CPanoramaNavigate::SendInput(DWORD /*messageTime*/, UINT message, WPARAM wParam,
                                     LPARAM lParam, LONG /*reserved*/) {
    using namespace panorama_navigate;
    const INT x = static_cast<short>(LOWORD(lParam));
    const INT y = static_cast<short>(HIWORD(lParam));
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            m_dragging = 1;
            m_lastX = x;
            m_lastY = y;
            break;
        case WM_LBUTTONUP:
            m_dragging = 0;
            break;
        case WM_MOUSEMOVE: {
            if (m_dragging == 0 || m_item == nullptr) {
                break;
            }
            CVideoItem& item = *m_item;
            float gx = 0;
            float gy = 0;
            DragDivisors(item, gx, gy);
            item.la -= static_cast<float>(x - m_lastX) * kRadiansPerDegree / (gx * item.R);
            while (item.la > kHalfTurn) {
                item.la -= kFullTurn;
            }
            while (item.la < -kHalfTurn) {
                item.la += kFullTurn;
            }
            item.fi -= static_cast<float>(y - m_lastY) * kRadiansPerDegree / (gy * item.R);
            item.fi = std::clamp(item.fi, -kQuarterTurn, kQuarterTurn);
            m_lastX = x;
            m_lastY = y;
            item.ApplyPostProcessRegisters();
            break;
        }
        case WM_MOUSEWHEEL:
            if (m_item != nullptr) {
                m_item->R += static_cast<float>(static_cast<short>(HIWORD(wParam))) * kZoomPerNotch;
                m_item->R = std::max(m_item->R, 1.0f);
                m_item->ApplyPostProcessRegisters();
            }
            break;
        default:
            break;
    }
    return S_OK;
}

HRESULT CreatePanoramaNavigate(CPanoramaNavigate** navigator) {
    if (navigator == nullptr) {
        return E_POINTER;
    }
    *navigator = nullptr;
    return CreateMemberObject<CPanoramaNavigate>(navigator);
}
