// Where items lie in the preview and which one is under the pointer: the queries every editing
// feature of the window asks.
#include <cmath>
#include <list>
#include <utility>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "scenes/haldor_view.h"
#include "scenes/preview_geometry.h"
#include "scenes/video_dlg.h"

namespace {

using haldor::scenes::ItemHitPoint;
using haldor::scenes::RectContains;
using haldor::scenes::SaturatingTrunc;

bool IsGroupWithScene(const CVideoItem& item) {
    return item.GetGroupScene() != nullptr;
}

// (s, t) inside the item's picture as it shows, back to the picture's own orientation.
PointF UndoQuarterTurn(PointF at, INT rotateCanvas) {
    switch (rotateCanvas) {
        case 90:
            return PointF{at.y, 1 - at.x};
        case 180:
            return PointF{1 - at.x, 1 - at.y};
        case 270:
            return PointF{1 - at.y, at.x};
        default:
            return at;
    }
}

// Kinds whose size a running engine object knows better than the source: ActiveX controls, web
// pages and 3D files.
bool SizedByEngineObject(SourceKind kind) {
    return kind == SOURCE_KIND_ACTIVEX || kind == SOURCE_KIND_WEB_PAGE ||
           kind == SOURCE_KIND_3D_FILE;
}

}  // namespace

SIZE CVideoDlg::ClientSize() const {
    RECT client{};
    if (GetSafeHwnd() == nullptr) {
        return SIZE{0, 0};
    }
    GetClientRect(&client);
    return SIZE{client.right - client.left, client.bottom - client.top};
}

bool CVideoDlg::IsPictureShown(CVideoItem& item) {
    return item.GetVisible() != 0 && (!item.source || item.source->audioOnly == 0);
}

bool CVideoDlg::IsHittable(CVideoItem& item) const {
    return IsPictureShown(item) &&
           (item.lockmove == 0 || m_owner->m_settings.m_viewport.selectLockedSources != 0);
}

RectF CVideoDlg::GetItemEffectiveRect(CVideoItem* item) {
    if (item == nullptr) {
        return RectF{};
    }
    RectF rect = item->GetEffectiveRectEx();
    const CVideoPlaceConfig* shown = m_shownScene.Get();
    if (shown != nullptr && item->scene != nullptr && item->scene != shown) {
        if (const CVideoItem* group = shown->FindSceneSourceItemFor(*item->scene)) {
            const_cast<CVideoItem*>(group)->MapRectFromNestedScene(rect);
        }
    }
    return rect;
}

INT CVideoDlg::HitTestItemHandle(CVideoItem* item, float u, float v, float mx, float my) {
    if (item == nullptr || item->lockmove != 0) {
        return -1;
    }
    return haldor::scenes::HitTestHandleRect(GetItemEffectiveRect(item), u, v, mx, my);
}

CVideoItem* CVideoDlg::FindSelectionGroup() const {
    const CVideoPlaceConfig* shown = m_shownScene.Get();
    if (shown == nullptr || m_selection.empty() || !m_selection.front()) {
        return nullptr;
    }
    CVideoItem* first = m_selection.front().Get();
    CVideoItem* group = nullptr;
    if (first->scene == shown && IsGroupWithScene(*first)) {
        group = first;
    } else if (first->scene != nullptr) {
        group = const_cast<CVideoItem*>(shown->FindSceneSourceItemFor(*first->scene));
    }
    if (group == nullptr) {
        return nullptr;
    }
    const CVideoPlaceConfig* nested = group->GetGroupScene();
    for (const ComPtr<CVideoItem>& selected : m_selection) {
        if (selected.Get() != group && (!selected || selected->scene != nested)) {
            return nullptr;
        }
    }
    return group;
}

ComPtr<CVideoItem> CVideoDlg::HitTestItems(POINT point) {
    const std::optional<PointF> at = ItemHitPoint(point, ClientSize());
    CVideoPlaceConfig* shown = m_shownScene.Get();
    ComPtr<CVideoItem> found;
    if (at && shown != nullptr) {
        // An item picked with Ctrl and the wheel stays picked while the pointer is on it.
        if (m_wheelPick != 0 && m_highlightedItem && IsPictureShown(*m_highlightedItem) &&
            RectContains(GetItemEffectiveRect(m_highlightedItem.Get()), at->x, at->y)) {
            return m_highlightedItem;
        }
        auto topmost = [&](const std::list<ComPtr<CVideoItem>>& items) {
            for (auto item = items.rbegin(); item != items.rend(); ++item) {
                if (IsHittable(**item) &&
                    RectContains(GetItemEffectiveRect(item->Get()), at->x, at->y)) {
                    return *item;
                }
            }
            return ComPtr<CVideoItem>();
        };
        found = topmost(shown->items);
        // Once the group or items inside it are selected, clicks go to the items inside it.
        CVideoItem* group = FindSelectionGroup();
        if (found && found.Get() == group) {
            if (ComPtr<CVideoItem> inner = topmost(group->GetGroupScene()->items)) {
                found = inner;
            }
        }
    }
    return found ? found : m_tutorialItem;
}

ComPtr<CVideoItem> CVideoDlg::HitTestSelection(POINT point) {
    const std::optional<PointF> at = ItemHitPoint(point, ClientSize());
    if (!at) {
        return ComPtr<CVideoItem>();
    }
    for (auto item = m_selection.rbegin(); item != m_selection.rend(); ++item) {
        if (*item && IsPictureShown(**item) &&
            RectContains(GetItemEffectiveRect(item->Get()), at->x, at->y)) {
            return *item;
        }
    }
    return ComPtr<CVideoItem>();
}

ComPtr<CVideoItem> CVideoDlg::FindWheelTarget(POINT point, CVideoItem* current, BOOL upwards) {
    const std::optional<PointF> at = ItemHitPoint(point, ClientSize());
    const CVideoPlaceConfig* shown = m_shownScene.Get();
    if (!at || shown == nullptr || current == nullptr) {
        return ComPtr<CVideoItem>();
    }
    ComPtr<CVideoItem> above;
    bool passed = false;
    for (auto item = shown->items.rbegin(); item != shown->items.rend(); ++item) {
        if (item->Get() == current) {
            if (upwards) {
                return above;
            }
            passed = true;
            continue;
        }
        if (!IsHittable(**item) || !RectContains(GetItemEffectiveRect(item->Get()), at->x, at->y)) {
            continue;
        }
        if (upwards) {
            above = *item;
        } else if (passed) {
            return *item;
        }
    }
    return ComPtr<CVideoItem>();
}

INT CVideoDlg::GetItemPixelRect(CVideoItem* item, POINT& point) {
    if (item == nullptr || item->GetRotateX() != 0 || item->GetRotateY() != 0 ||
        item->GetRotateZ() != 0) {
        return 0;
    }
    const RectF crop = item->GetCrop().Get();
    CVideoSource* source = item->source.Get();
    SIZE native{0, 0};
    const bool known = source != nullptr && source->GetNativeSize(native, false) &&
                       native.cx != 0 && native.cy != 0;
    if (!known && (source == nullptr || !SizedByEngineObject(source->type))) {
        return 0;
    }
    INT width = native.cx;
    INT height = native.cy;
    if ((width <= 0 || height <= 0) && source != nullptr && source->renderObject) {
        LONG engineWidth = 0;
        LONG engineHeight = 0;
        if (SUCCEEDED(source->renderObject->GetSizeProperty(u"NativeSize", &engineWidth,
                                                            &engineHeight))) {
            width = engineWidth;
            height = engineHeight;
        }
    }
    const RectF view = GetItemEffectiveRect(item);
    const std::optional<PointF> at = ItemHitPoint(point, ClientSize());
    if (!at || view.right <= view.left || view.bottom <= view.top) {
        return 0;
    }
    const INT rotateCanvas = item->GetRotateCanvas();
    if (width <= 0 || height <= 0) {
        // The size the item covers on the canvas: the view's own size for its own overlays
        // while it draws them through the scaled workspace, else the output's.
        const bool ownOverlay = item == m_tutorialItem.Get() || item == m_htmlOverlayItem.Get();
        const bool viewSized = ownOverlay && m_scaledWorkspace;
        const double canvasWidth = viewSized ? m_view->m_viewportWidth : m_owner->OutputWidth();
        const double canvasHeight = viewSized ? m_view->m_viewportHeight : m_owner->OutputHeight();
        double w = std::trunc((view.right - view.left) * canvasWidth + 0.5);
        double h = std::trunc((view.bottom - view.top) * canvasHeight + 0.5);
        if (rotateCanvas == 90 || rotateCanvas == 270) {
            std::swap(w, h);
        }
        if (const double kept = 1.0 - crop.left - crop.right; kept > 0) {
            w /= kept;
        }
        if (const double kept = 1.0 - crop.top - crop.bottom; kept > 0) {
            h /= kept;
        }
        width = SaturatingTrunc(w);
        height = SaturatingTrunc(h);
        if (width <= 0 || height <= 0) {
            return 0;
        }
    }
    const PointF inside = UndoQuarterTurn(PointF{(at->x - view.left) / (view.right - view.left),
                                                 (at->y - view.top) / (view.bottom - view.top)},
                                          rotateCanvas);
    const INT x =
        SaturatingTrunc(((1.0 - crop.right - crop.left) * inside.x + crop.left) * width + 0.5);
    const INT y =
        SaturatingTrunc(((1.0 - crop.bottom - crop.top) * inside.y + crop.top) * height + 0.5);
    if (source != nullptr && source->window != nullptr && GetSafeHwnd() != nullptr) {
        // The interactive source's hidden window moves so that this pixel lies under the cursor.
        POINT screen = point;
        ::ClientToScreen(GetSafeHwnd(), &screen);
        const double left = static_cast<double>(screen.x) - x;
        const double top = static_cast<double>(screen.y) - y;
        const RECT wanted{SaturatingTrunc(left), SaturatingTrunc(top),
                          SaturatingTrunc(left + width), SaturatingTrunc(top + height)};
        RECT current{};
        if (::GetWindowRect(source->window, &current) == FALSE || current.left != wanted.left ||
            current.top != wanted.top || current.right != wanted.right ||
            current.bottom != wanted.bottom) {
            ::MoveWindow(source->window, wanted.left, wanted.top,
                         SaturatingTrunc(static_cast<double>(wanted.right) - wanted.left),
                         SaturatingTrunc(static_cast<double>(wanted.bottom) - wanted.top), TRUE);
        }
    }
    point = POINT{x, y};
    return 1;
}
