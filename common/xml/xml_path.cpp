#include "common/xml/xml_path.h"

#include <algorithm>

#include "common/util/number_parse.h"

namespace haldor::xml {
XmlPath SplitXmlPath(const WCHAR* path) {
    XmlPath components;
    if (path == nullptr || *path == 0) {
        return components;
    }
    std::u16string_view rest(path);
    for (;;) {
        const std::size_t backslash = rest.find(u'\\');
        components.push_back(rest.substr(0, backslash));
        if (backslash == std::u16string_view::npos) {
            return components;
        }
        rest.remove_prefix(backslash + 1);
    }
}

XmlPathStep ParseXmlPathStep(std::u16string_view component) {
    const std::size_t blank = component.find(u' ');
    if (blank == std::u16string_view::npos) {
        return {component, 0};
    }
    const LONG index = ParseLong(component.substr(blank + 1), 10);
    return {component.substr(0, blank), std::max<LONG>(index, 0)};
}

}  // namespace haldor::xml
