#include "control/commands/add_menu_argument.h"

#include <climits>
#include <iterator>
#include <string_view>

#include "platform/text/number_parse.h"

namespace add_menu_argument {

constexpr std::u16string_view kTrackActive = u"trackactive";

// Whether a text without a mode is a name rather than a point: its first piece is no number.
bool NamesSomething(std::u16string_view text) {
    std::u16string_view first = text.substr(0, text.find(u','));
    while (!first.empty() && (first.front() == u' ' || first.front() == u'\t')) {
        first.remove_prefix(1);
    }
    while (!first.empty() && (first.back() == u' ' || first.back() == u'\t')) {
        first.remove_suffix(1);
    }
    LONGLONG number = 0;
    return !text.empty() && !first.empty() &&
           ParseWholeInteger(first, LLONG_MIN, LLONG_MAX, &number) != WholeNumber::kNumber;
}

}  // namespace add_menu_argument

AddMenuArgument ReadAddMenuArgument(const CString& argument) {
    AddMenuArgument read;
    CString text = argument;
    const int colon = argument.Find(u':');
    if (colon >= 0) {
        read.deviceMode = argument.Left(colon) == u"dev";
        text = argument.Mid(colon + 1);
    }
    if (read.deviceMode) {
        read.device = text;
        return read;
    }
    if (colon < 0 && add_menu_argument::NamesSomething(text.str())) {
        read.name = text;
        return read;
    }
    // Only the first three pieces count; the rest of a long text is never split.
    std::u16string_view rest = text.str();
    std::u16string_view pieces[3];
    std::size_t count = 0;
    while (count < std::size(pieces)) {
        const std::size_t comma = rest.find(u',');
        pieces[count++] = rest.substr(0, comma);
        if (comma == std::u16string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    if (count >= 2) {
        read.point = POINT{ParseLong(pieces[0], 10), ParseLong(pieces[1], 10)};
    }
    if (count >= 3) {
        read.flags = ParseULong(pieces[2], 10);
    }
    return read;
}

INT TakeTrackActivePrefix(CString& argument) {
    using add_menu_argument::kTrackActive;
    const std::u16string_view text = argument.str();
    if (text.starts_with(kTrackActive) && text.size() > kTrackActive.size() &&
        text[kTrackActive.size()] == u',') {
        argument = argument.Mid(static_cast<int>(kTrackActive.size()) + 1);
        return 1;
    }
    if (text == kTrackActive) {
        argument.Empty();
        return 1;
    }
    return 0;
}
