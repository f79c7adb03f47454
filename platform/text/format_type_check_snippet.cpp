// Compiled by the build's tests: with FORMAT_MATCH and no case chosen, every case's arguments fit
// their conversions and the file must compile; with FORMAT_CASE=n alone, case n's argument does
// not fit and the file must not compile.
#include "platform/text/cstring.h"

#ifdef FORMAT_MATCH
#define PICK(match, mismatch) match
#else
#define PICK(match, mismatch) mismatch
#endif

void Check() {
    CString wide;
    CStringA narrow;
    WCHAR buffer[8];
#if !defined(FORMAT_CASE) || FORMAT_CASE == 1
    wide.Format(u"%d", PICK(5, INT64{5}));
#endif
#if !defined(FORMAT_CASE) || FORMAT_CASE == 2
    wide.Format(u"%I64d", PICK(INT64{5}, 5));
#endif
#if !defined(FORMAT_CASE) || FORMAT_CASE == 3
    wide.Format(u"%s", PICK(u"wide", "narrow"));
#endif
#if !defined(FORMAT_CASE) || FORMAT_CASE == 4
    wide.Format(u"%S", PICK(narrow, wide));
#endif
#if !defined(FORMAT_CASE) || FORMAT_CASE == 5
    wide.Format(u"%.9e", PICK(0.5f, 1));
#endif
#if !defined(FORMAT_CASE) || FORMAT_CASE == 6
    wide.Format(u"%i", PICK(1, 0.5));
#endif
#if !defined(FORMAT_CASE) || FORMAT_CASE == 7
    wide.Format(PICK(u"%p", u"%d"), static_cast<const void*>(&wide));
#endif
#if !defined(FORMAT_CASE) || FORMAT_CASE == 8
    narrow.Format("%s", PICK(narrow, wide));
#endif
#if !defined(FORMAT_CASE) || FORMAT_CASE == 9
    wide.Format(PICK(u"%d %d", u"%d %d %d"), 1, 2);
#endif
#if !defined(FORMAT_CASE) || FORMAT_CASE == 10
    wide.Format(PICK(u"%d %d", u"%d"), 1, 2);
#endif
#if !defined(FORMAT_CASE) || FORMAT_CASE == 11
    wide.Format(PICK(u"%d", u"%n"), 1);
#endif
#if !defined(FORMAT_CASE) || FORMAT_CASE == 12
    _snwprintf(buffer, 8, u"%d", PICK(1, u"text"));
#endif
#if !defined(FORMAT_CASE) || FORMAT_CASE == 13
    wide.Format(u"%*d", PICK(3, 3.0), 1);
#endif
    (void)buffer;
}
