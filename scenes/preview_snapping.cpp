// Snapping of dragged edges in the preview: a moving edge within 10 pixels of another item's
// edge or middle, or of the canvas centre line, jumps onto it, and the guide shows what it
// snapped to.
#include <algorithm>
#include <cmath>
#include <vector>

#include "items/video_item.h"
#include "scenes/video_dlg.h"

namespace preview_snapping {

// The snap distance, 10 pixels of the client side of the axis, in unit coordinates; none for
// an empty side.
float Threshold(SIZE client, INT axis) {
    const LONG size = axis == 0 ? client.cx : client.cy;
    return size > 0 ? 10.0f / static_cast<float>(size) : 0.0f;
}

bool TakesTarget(const CVideoDlg::SnapCandidate& candidate, float target) {
    return candidate.lo <= target && target <= candidate.hi && target >= 0.0f && target <= 1.0f;
}

// The canvas border pull of a moved item's guide.
SnapGuide BorderGuide() {
    return SnapGuide{1, RectF{-1, -1, -1, -1}, -1};
}

}  // namespace preview_snapping

UINT CVideoDlg::SnapToEdges(const SnapCandidate* candidates, INT count, INT axis, SnapGuide& guide,
                            float& correction, const std::vector<const CVideoItem*>& excluded) {
    float best = 1.0f;
    UINT result = 0;
    if (CVideoPlaceConfig* scene = m_shownScene.Get()) {
        for (auto entry = scene->items.rbegin(); entry != scene->items.rend(); ++entry) {
            CVideoItem* item = entry->Get();
            if (item == nullptr ||
                std::find(excluded.begin(), excluded.end(), item) != excluded.end()) {
                continue;
            }
            const RectF rect = GetItemEffectiveRect(item);
            const float start = axis == 0 ? rect.left : rect.top;
            const float end = axis == 0 ? rect.right : rect.bottom;
            const float targets[] = {start, (start + end) / 2, end};
            for (INT i = 0; i < count; ++i) {
                for (const float target : targets) {
                    if (!preview_snapping::TakesTarget(candidates[i], target)) {
                        continue;
                    }
                    const float distance = target - candidates[i].value;
                    if (std::fabs(distance) < best) {
                        best = std::fabs(distance);
                        correction = distance;
                        guide.target = rect;
                        guide.line = target;
                        result = 1;
                    }
                }
            }
        }
    }
    for (INT i = 0; i < count; ++i) {
        if (candidates[i].lo <= 0.5f && 0.5f <= candidates[i].hi) {
            const float distance = 0.5f - candidates[i].value;
            if (std::fabs(distance) < best) {
                best = std::fabs(distance);
                correction = distance;
                guide.target = RectF{};
                guide.line = 0.5f;
                result = 3;
            }
        }
    }
    guide.flags = result;
    return result;
}

UINT CVideoDlg::SnapMove(float& a, float& b, INT axis, SnapGuide& guide,
                         const std::vector<const CVideoItem*>& excluded, float minA, float maxB) {
    const float t = preview_snapping::Threshold(ClientSize(), axis);
    if (-2 * t <= a && a <= 0) {
        b -= a;
        a = 0;
        guide = preview_snapping::BorderGuide();
        return 1;
    }
    if (1 <= b && b <= 1 + 2 * t) {
        a -= b - 1;
        b = 1;
        guide = preview_snapping::BorderGuide();
        return 1;
    }
    const float w = b - a;
    const float c = (a + b) / 2;
    const SnapCandidate candidates[] = {
        {a, std::max(a - t, minA), std::min(a + t, maxB - w)},
        {c, std::max(c - t, minA + w / 2), std::min(c + t, maxB - w / 2)},
        {b, std::max(b - t, minA + w), std::min(b + t, maxB)},
    };
    float correction = 0;
    const UINT result = SnapToEdges(candidates, 3, axis, guide, correction, excluded);
    if (result != 0) {
        a += correction;
        b += correction;
    }
    return result;
}

UINT CVideoDlg::SnapLeadingEdge(float& a, float b, INT axis, SnapGuide& guide,
                                const CVideoItem* item) {
    const float t = preview_snapping::Threshold(ClientSize(), axis);
    const SnapCandidate candidate{a, std::max(0.0f, a - t), std::min(b, a + t)};
    float correction = 0;
    const UINT result = SnapToEdges(&candidate, 1, axis, guide, correction, {item});
    if (result != 0) {
        a += correction;
    }
    return result;
}

UINT CVideoDlg::SnapTrailingEdge(float a, float& b, INT axis, SnapGuide& guide,
                                 const CVideoItem* item) {
    const float t = preview_snapping::Threshold(ClientSize(), axis);
    const SnapCandidate candidate{b, std::max(a, b - t), std::min(1.0f, b + t)};
    float correction = 0;
    const UINT result = SnapToEdges(&candidate, 1, axis, guide, correction, {item});
    if (result != 0) {
        b += correction;
    }
    return result;
}

UINT CVideoDlg::SnapEdgeInRange(float& v, float lo, float hi, INT axis, SnapGuide& guide,
                                const CVideoItem* item) {
    const float t = preview_snapping::Threshold(ClientSize(), axis);
    const SnapCandidate candidate{v, std::max(lo, v - t), std::min(hi, v + t)};
    float correction = 0;
    const UINT result = SnapToEdges(&candidate, 1, axis, guide, correction, {item});
    if (result != 0) {
        v += correction;
    }
    return result;
}
