#include "control/commands/add_menu_argument.h"

#include <string_view>
#include <vector>

#include "common/util/text_split.h"
#include "platform/text/number_parse.h"

namespace {

constexpr std::u16string_view kTrackActive = u"trackactive";

}  // namespace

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
    std::vector<CString> pieces;
    SplitStringToVector(pieces, text.GetString(), u',');
    if (pieces.size() >= 2) {
        read.point = POINT{ParseLong(pieces[0].str(), 10), ParseLong(pieces[1].str(), 10)};
    }
    if (pieces.size() >= 3) {
        read.flags = ParseULong(pieces[2].str(), 10);
    }
    return read;
}

INT TakeTrackActivePrefix(CString& argument) {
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
