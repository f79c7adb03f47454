// The text model of the edit control.
#include "platform/controls/edit_text.h"

#include <algorithm>

namespace haldor::controls {
namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";

}  // namespace

void EditText::SetText(std::u16string text) {
    text_ = std::move(text);
    anchor_ = caret_ = 0;
}

void EditText::Select(long long start, long long end) {
    const auto length = static_cast<long long>(text_.size());
    if (start == -1) {
        anchor_ = caret_;
        return;
    }
    if (end < 0 || end > length) {
        end = length;
    }
    start = std::clamp(start, 0LL, length);
    anchor_ = static_cast<std::size_t>(start);
    caret_ = static_cast<std::size_t>(end);
}

void EditText::MoveCaret(std::size_t position, bool extend) {
    caret_ = std::min(position, text_.size());
    if (!extend) {
        anchor_ = caret_;
    }
}

std::size_t EditText::ReplaceSelection(std::u16string_view insert) {
    const std::size_t start = selectionStart();
    const std::size_t kept = text_.size() - (selectionEnd() - start);
    const std::size_t room = limit_ > kept ? limit_ - kept : 0;
    insert = insert.substr(0, room);
    text_.replace(start, selectionEnd() - start, insert);
    anchor_ = caret_ = start + insert.size();
    return insert.size();
}

bool EditText::Delete(bool forward) {
    std::size_t start = selectionStart();
    std::size_t end = selectionEnd();
    if (start == end) {
        const std::u16string_view text = text_;
        if (forward) {
            if (end >= text.size()) {
                return false;
            }
            end += text.substr(end, 2) == kLineBreak ? 2 : 1;
        } else {
            if (start == 0) {
                return false;
            }
            start -= (start >= 2 && text.substr(start - 2, 2) == kLineBreak) ? 2 : 1;
        }
    }
    text_.erase(start, end - start);
    anchor_ = caret_ = start;
    return true;
}

std::size_t EditText::LineCount() const {
    std::size_t count = 1;
    for (std::size_t at = text_.find(kLineBreak); at != std::u16string::npos;
         at = text_.find(kLineBreak, at + 2)) {
        ++count;
    }
    return count;
}

std::size_t EditText::LineStart(std::size_t line) const {
    std::size_t start = 0;
    for (std::size_t i = 0; i < line; ++i) {
        std::size_t at = text_.find(kLineBreak, start);
        if (at == std::u16string::npos) {
            return std::u16string::npos;
        }
        start = at + 2;
    }
    return start;
}

std::size_t EditText::LineLength(std::size_t line) const {
    std::size_t start = LineStart(line);
    if (start == std::u16string::npos) {
        return 0;
    }
    std::size_t end = text_.find(kLineBreak, start);
    return (end == std::u16string::npos ? text_.size() : end) - start;
}

std::size_t EditText::LineOf(std::size_t index) const {
    index = std::min(index, text_.size());
    std::size_t line = 0;
    for (std::size_t at = text_.find(kLineBreak); at != std::u16string::npos && at < index;
         at = text_.find(kLineBreak, at + 2)) {
        ++line;
    }
    return line;
}

}  // namespace haldor::controls
