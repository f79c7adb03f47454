#include "app/view_layout.h"

#include <algorithm>
#include <cmath>

#include "items/item_geometry.h"

namespace {

void Offset(RECT& rect, LONG dx, LONG dy) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

LONG RoundedSide(float side) {
    return std::max(1L, std::lround(side));
}

void FitRectangles(CHaldorView& view, INT outputWidth, INT outputHeight) {
    view.m_totalWidth = static_cast<INT>(view.m_clientWidth);
    view.m_totalHeight = static_cast<INT>(view.m_clientHeight);
    RECT panel{0, 0, view.m_scenePanelWidth, view.m_scenePanelHeight};
    panel.right = std::max<LONG>(panel.right, view.m_totalWidth);
    if (!view.m_panelShown) {
        Offset(panel, 0, view.m_totalHeight);
    } else if (panel.bottom < view.m_totalHeight) {
        Offset(panel, 0, view.m_totalHeight - panel.bottom);
    }
    view.m_panelRect = panel;
    if (panel.top <= 0) {
        view.m_previewRect = RECT{-1, -1, 0, 0};
        view.m_viewportWidth = 1;
        view.m_viewportHeight = 1;
        return;
    }
    const LONG areaWidth = view.m_totalWidth;
    const LONG areaHeight = panel.top;
    float width = static_cast<float>(areaWidth);
    float height = static_cast<float>(areaHeight);
    FitAspectShrink(static_cast<float>(outputWidth), static_cast<float>(outputHeight), 1.0f, 1.0f,
                    width, height);
    const LONG previewWidth = RoundedSide(width);
    const LONG previewHeight = RoundedSide(height);
    const LONG left = (areaWidth - previewWidth) / 2;
    const LONG top = (areaHeight - previewHeight) / 2;
    view.m_previewRect = RECT{left, top, left + previewWidth, top + previewHeight};
    view.m_viewportWidth = previewWidth;
    view.m_viewportHeight = previewHeight;
}

void StackRectangles(CHaldorView& view, INT outputWidth, INT outputHeight) {
    const bool ownSize = view.m_viewportWidth != 0 && view.m_viewportHeight != 0;
    const LONG previewWidth = ownSize ? view.m_viewportWidth : outputWidth;
    const LONG previewHeight = ownSize ? view.m_viewportHeight : outputHeight;
    const LONG panelWidth = view.m_panelShown ? view.m_scenePanelWidth : 0;
    view.m_totalWidth = std::max(previewWidth, panelWidth);
    view.m_totalHeight = previewHeight + (view.m_panelShown ? view.m_scenePanelHeight : 0);
    const LONG left = (view.m_totalWidth - previewWidth) / 2;
    view.m_previewRect = RECT{left, 0, left + previewWidth, previewHeight};
    view.m_panelRect =
        RECT{0, previewHeight, view.m_totalWidth, previewHeight + view.m_scenePanelHeight};
}

}  // namespace

void ComputeViewRectangles(CHaldorView& view, INT outputWidth, INT outputHeight) {
    if (view.m_fit) {
        FitRectangles(view, outputWidth, outputHeight);
    } else {
        StackRectangles(view, outputWidth, outputHeight);
    }
}
