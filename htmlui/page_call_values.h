// The arguments and the result of one page call as the browser component delivers it, with the
// argument rules every page function shares and the result forms. HTML dialogs' and browser
// sources' page calls read and answer alike.
#pragma once

#include "platform/base/types.h"
#include "platform/com/variant.h"
#include "platform/text/cstring.h"

class PageCallValues {
public:
    PageCallValues(VARIANT* arguments, LONG count, VARIANT* result)
        : m_arguments(arguments),
          m_count(arguments != nullptr && count > 0 ? count : 0),
          m_result(result) {}

    LONG Count() const { return m_count; }
    // The argument at `index`; none past the last.
    const VARIANT* Argument(LONG index) const;
    // The text at `index`: a text argument whose pointer is not null; none otherwise.
    const WCHAR* Text(LONG index) const;
    // At least `count` arguments, the first `count` of them texts.
    bool HasTexts(LONG count) const;
    // Exactly `count` arguments, all texts.
    bool HasExactTexts(LONG count) const { return m_count == count && HasTexts(count); }
    // The text at `index` read as a decimal number (leading blanks and a sign accepted, reading
    // stops at the first other character, no digits read 0); 0 when there is no text.
    LONG NumberAt(LONG index) const;
    // The argument at `index` as a number: a text read as NumberAt reads it, an integer
    // (VT_I4) as it is, `otherwise` for any other argument and past the last.
    LONG TextOrIntegerAt(LONG index, LONG otherwise) const;

    // The result forms. The result is left untouched until one is set; each replaces it.
    void SetText(const WCHAR* text) const;
    void SetNullText() const;
    // Makes `text` the result as it is, zero units included, and takes it over.
    void TakeText(BSTR text) const;
    void SetInteger(LONG value) const;
    void SetBoolean(bool value) const;
    void SetNull() const;

private:
    VARIANT* m_arguments;
    LONG m_count;
    VARIANT* m_result;
};

// Replaces the request text in `slot` with a copy of `text` (none for null). Throws
// std::bad_alloc when the copy cannot be made.
void SetRequestText(BSTR& slot, const WCHAR* text);
