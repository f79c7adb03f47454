// Range, page and position rules shared by scroll-bar controls and window scroll bars.
#include "platform/controls/scroll_range.h"

#include <algorithm>

namespace haldor::controls {

void ScrollRange::Apply(const SCROLLINFO& info) {
    if (info.fMask & SIF_RANGE) {
        minimum = info.nMin;
        maximum = std::max(info.nMin, info.nMax);
    }
    if (info.fMask & SIF_PAGE) {
        page = info.nPage;
    }
    const long long span = static_cast<long long>(maximum) - minimum + 1;
    page = static_cast<UINT>(std::min<long long>(page, span));
    if (info.fMask & SIF_POS) {
        position = info.nPos;
    }
    position = Clamp(position);
}

void ScrollRange::Fill(SCROLLINFO& info) const {
    if (info.fMask & SIF_RANGE) {
        info.nMin = minimum;
        info.nMax = maximum;
    }
    if (info.fMask & SIF_PAGE) {
        info.nPage = page;
    }
    if (info.fMask & SIF_POS) {
        info.nPos = position;
    }
    if (info.fMask & SIF_TRACKPOS) {
        info.nTrackPos = trackPosition;
    }
}

int ScrollRange::HighestPosition() const {
    const long long highest = static_cast<long long>(maximum) - std::max<long long>(page, 1) + 1;
    return static_cast<int>(std::max<long long>(minimum, highest));
}

int ScrollRange::Clamp(int value) const {
    return std::clamp(value, minimum, HighestPosition());
}

bool ValidScrollInfo(const SCROLLINFO* info) {
    return info && info->cbSize == sizeof(SCROLLINFO) && (info->fMask & SIF_ALL) != 0;
}

}  // namespace haldor::controls
