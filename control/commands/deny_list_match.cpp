#include "control/commands/deny_list_match.h"

#include <algorithm>

bool IsDeniedByList(const std::vector<CString>& list, std::u16string_view name) {
    return std::any_of(list.begin(), list.end(), [name](const CString& entry) {
        const std::u16string_view denied = entry.str();
        return denied == name || (denied.ends_with(u':') && name.starts_with(denied));
    });
}
