#include "dialogs/compact_path.h"

#include <functional>

#include "platform/gdi/gdi_text.h"

namespace {

constexpr const WCHAR* kPathEllipsis = u"...";

bool FitsWidth(HDC dc, const CString& text, int width) {
    SIZE size{};
    return GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size) != 0 &&
           size.cx <= width;
}

int LastSeparator(const CString& path) {
    for (int k = path.GetLength() - 1; k >= 0; --k) {
        if (path[k] == u'\\' || path[k] == u'/') {
            return k;
        }
    }
    return -1;
}

// The largest count in [low, high] whose text fits, -1 for none. Texts grow with the count, so
// a binary search measures a long name a logarithmic number of times, not once a character.
int LongestFitting(HDC dc, int width, int low, int high,
                   const std::function<CString(int)>& textOf) {
    int best = -1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        if (FitsWidth(dc, textOf(middle), width)) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best;
}

}  // namespace

BOOL CompactPathToWidth(HDC dc, CString& path, int width) {
    if (FitsWidth(dc, path, width)) {
        return TRUE;
    }
    const int last = LastSeparator(path);
    if (last >= 0) {
        const CString name = path.Mid(last);  // with its separator
        const CString source = path;
        const int head = LongestFitting(dc, width, 0, last - 1, [&](int count) {
            return source.Left(count) + kPathEllipsis + name;
        });
        if (head >= 0) {
            path = source.Left(head) + kPathEllipsis + name;
            return TRUE;
        }
    }
    const CString bare = last >= 0 ? path.Mid(last + 1) : path;
    const int keep = LongestFitting(dc, width, 0, bare.GetLength() - 1,
                                    [&](int count) { return bare.Left(count) + kPathEllipsis; });
    if (keep >= 0) {
        path = bare.Left(keep) + kPathEllipsis;
        return TRUE;
    }
    path.Empty();
    return FALSE;
}
