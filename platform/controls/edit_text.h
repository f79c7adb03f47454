// The text of an edit control with its selection and limit, apart from any window. Lines end
// in "\r\n"; there is no word wrapping, as there is no font to wrap by.
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/types.h"

namespace haldor::controls {

class EditText {
public:
    const std::u16string& text() const { return text_; }
    std::size_t selectionStart() const { return std::min(anchor_, caret_); }
    std::size_t selectionEnd() const { return std::max(anchor_, caret_); }
    std::size_t caret() const { return caret_; }
    std::size_t limit() const { return limit_; }

    // Replaces the text; the caret goes to the start with nothing selected.
    void SetText(std::u16string text);
    // Selects [start, end) with the caret at `end`; -1 as the end means the end of the text, -1
    // as the start selects nothing and leaves the caret where it is. Positions past the end are
    // taken as the end.
    void Select(long long start, long long end);
    // Moves the caret, keeping the anchor when `extend`.
    void MoveCaret(std::size_t position, bool extend);
    void SetLimit(std::size_t limit) { limit_ = limit; }

    // Replaces the selection with as much of `insert` as the limit allows and answers how many
    // characters went in. The caret ends after them.
    std::size_t ReplaceSelection(std::u16string_view insert);
    // Deletes the selection, or else the character before (`forward` false) or after the caret;
    // a line break goes as one. Answers whether anything was deleted.
    bool Delete(bool forward);

    // Lines: how many, the index where one starts (npos past the last), its length, and the line
    // that holds a character index.
    std::size_t LineCount() const;
    std::size_t LineStart(std::size_t line) const;
    std::size_t LineLength(std::size_t line) const;
    std::size_t LineOf(std::size_t index) const;

private:
    std::u16string text_;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    std::size_t limit_ = 32767;
};

}  // namespace haldor::controls
