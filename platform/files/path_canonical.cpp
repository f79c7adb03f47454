#include "platform/files/path_canonical.h"

#include <vector>

namespace haldor::files {

bool IsRelativePath(std::u16string_view path) {
    return !path.starts_with(u'/');
}

std::u16string CanonicalPath(std::u16string_view path) {
    const bool absolute = !IsRelativePath(path);
    std::vector<std::u16string_view> kept;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsPathSeparator(path[end])) {
            ++end;
        }
        const std::u16string_view component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == u".") {
            continue;
        }
        if (component == u"..") {
            if (!kept.empty() && kept.back() != u"..") {
                kept.pop_back();
                continue;
            }
            if (absolute) {
                continue;
            }
        }
        kept.push_back(component);
    }
    std::u16string canonical = absolute ? u"/" : u"";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            canonical += u'/';
        }
        canonical += kept[i];
    }
    return canonical;
}

}  // namespace haldor::files
