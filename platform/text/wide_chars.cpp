#include "platform/text/wide_chars.h"

#include <climits>

#include "platform/text/compare_sign.h"

namespace {

const WCHAR kEmpty[] = u"";

const WCHAR* OrEmpty(const WCHAR* text) {
    return text != nullptr ? text : kEmpty;
}

// Compares at most `count` units, stopping at the first NUL of either text.
template <class Fold>
int CompareUnits(const WCHAR* a, const WCHAR* b, std::size_t count, Fold fold) {
    a = OrEmpty(a);
    b = OrEmpty(b);
    for (std::size_t i = 0; i < count; ++i) {
        const int x = fold(a[i]);
        const int y = fold(b[i]);
        if (x != y || x == 0) {
            return haldor::text::Sign(x - y);
        }
    }
    return 0;
}

int Exact(WCHAR ch) {
    return ch;
}
int Folded(WCHAR ch) {
    return towlower(ch);
}

}  // namespace

std::size_t wcslen(const WCHAR* text) {
    if (text == nullptr) {
        return 0;
    }
    std::size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

int lstrlenW(const WCHAR* text) {
    const std::size_t length = wcslen(text);
    return length > INT_MAX ? INT_MAX : static_cast<int>(length);
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
    return CompareUnits(a, b, SIZE_MAX, Exact);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count) {
    return CompareUnits(a, b, count, Exact);
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
    return CompareUnits(a, b, SIZE_MAX, Folded);
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t count) {
    return CompareUnits(a, b, count, Folded);
}
