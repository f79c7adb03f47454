#include "htmlui/cut_window_region.h"

#include <vector>

#include "common/util/text_split.h"
#include "platform/text/number_parse.h"
#include "platform/ui/regions.h"
#include "platform/ui/window_functions.h"

namespace {

// The most holes a page may cut into one window. Each hole makes reading the region whole
// dearer by the holes before it, so the page's text must not set their number freely; layouts
// cut a few.
constexpr std::size_t kMaxCutOutHoles = 1024;

bool ReadRectangle(const CString& piece, RECT& rect) {
    std::vector<CString> numbers;
    SplitStringToVector(numbers, piece.GetString(), u',');
    if (numbers.size() < 4) {
        return false;
    }
    rect = RECT{ParseLong(numbers[0].GetString(), 10), ParseLong(numbers[1].GetString(), 10),
                ParseLong(numbers[2].GetString(), 10), ParseLong(numbers[3].GetString(), 10)};
    return true;
}

}  // namespace

void CutWindowRegion(HWND window, const CString& cutOut) {
    RECT bounds{};
    if (!GetWindowRect(window, &bounds)) {
        return;
    }
    std::vector<CString> pieces;
    if (!cutOut.IsEmpty()) {
        SplitStringToVector(pieces, cutOut.GetString(), u'|');
    }
    HRGN region = nullptr;
    std::size_t holes = 0;
    for (const CString& piece : pieces) {
        RECT rect{};
        if (!ReadRectangle(piece, rect)) {
            continue;
        }
        if (++holes > kMaxCutOutHoles) {
            break;
        }
        if (region == nullptr) {
            region = CreateRectRgn(0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top);
        }
        HRGN hole = CreateRectRgnIndirect(&rect);
        CombineRgn(region, region, hole, RGN_DIFF);
        DeleteRgn(hole);
    }
    SetWindowRgn(window, region, TRUE);
}
