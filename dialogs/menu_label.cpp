#include "dialogs/menu_label.h"

#include "common/xml/utf16_surrogates.h"

namespace {

constexpr std::size_t kLabelEllipsisLength = 3;

}  // namespace

CString MenuLabel(const CString& text, std::size_t maxLength) {
    CString label(text);
    if (static_cast<std::size_t>(label.GetLength()) > maxLength) {
        int kept = static_cast<int>(
            maxLength > kLabelEllipsisLength ? maxLength - kLabelEllipsisLength : 0);
        // A cut between the halves of a surrogate pair would leave half a character.
        if (kept > 0 && haldor::xml::IsHighSurrogate(label.GetAt(kept - 1))) {
            --kept;
        }
        label = label.Left(kept) + u"...";
    }
    label.Replace(u"&", u"&&");
    return label;
}
