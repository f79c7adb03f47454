#include "common/xml/xml_path.h"

#include <algorithm>

#include "platform/text/number_parse.h"

namespace haldor::xml {

XmlPath SplitXmlPath(const WCHAR* path) {
    return SplitXmlPath(path != nullptr ? std::u16string_view(path) : std::u16string_view());
}

XmlPath SplitXmlPath(std::u16string_view path) {
    XmlPath components;
    if (path.empty()) {
        return components;
    }
    std::u16string_view rest = path;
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

Node FindXmlPathElement(const Node& root, const XmlPath& components, bool leaveLast) {
    Node element = root;
    const std::size_t steps =
        leaveLast && !components.empty() ? components.size() - 1 : components.size();
    for (std::size_t i = 0; i < steps && element; ++i) {
        if (components[i].empty()) {
            continue;
        }
        const XmlPathStep step = ParseXmlPathStep(components[i]);
        element = element.ChildElement(step.name, step.index);
    }
    return element;
}

Node FindXmlPathAttribute(const Node& root, std::u16string_view path) {
    const XmlPath components = SplitXmlPath(path);
    if (components.empty() || components.back().empty()) {
        return Node();
    }
    return FindXmlPathElement(root, components, true).Attribute(components.back());
}

}  // namespace haldor::xml
