// The texts of script calls in their two shapes: automation clients pass an array of BSTR
// (SAFEARRAY), the program's plug-ins and pages a counted list of texts. The proxies and the
// automation object translate between them here.
#pragma once

#include <memory>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/safe_array.h"
#include "platform/text/bstr.h"

// The elements of an argument array, read in place from its lower to its upper bound. The array
// is held against destruction while the view lives, so a callee that destroys what it was given
// cannot pull the texts away from under the call.
class TextArrayView {
public:
    TextArrayView() = default;
    TextArrayView(const TextArrayView&) = delete;
    TextArrayView& operator=(const TextArrayView&) = delete;
    ~TextArrayView();

    // E_INVALIDARG for a missing array and for one that is not a one-dimensional array of BSTR;
    // the view then stays empty.
    HRESULT Open(SAFEARRAY* array);

    // Null for an empty array: callees get no list rather than a list of nothing.
    BSTR* Elements() const { return m_elements; }
    UINT Count() const { return m_count; }

private:
    SAFEARRAY* m_array = nullptr;  // accessed while held
    BSTR* m_elements = nullptr;
    UINT m_count = 0;
};

struct TextArrayDestroyer {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using UniqueTextArray = std::unique_ptr<SAFEARRAY, TextArrayDestroyer>;

struct BstrFreer {
    void operator()(BSTR text) const { SysFreeString(text); }
};
// A BSTR freed with its owner: a name a client is called with must be a BSTR of its own, since
// the transport reads its length from the text.
using UniqueBstr = std::unique_ptr<WCHAR, BstrFreer>;

// A one-dimensional array of BSTR indexed from 0 with a copy of each of `count` texts; a null
// text gives a null element, and a null list or a count of 0 an empty array. E_OUTOFMEMORY.
HRESULT MakeTextArray(const WCHAR* const* texts, UINT count, UniqueTextArray* array);
