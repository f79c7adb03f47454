#include "engines/audio/audio_value_paths.h"

#include <vector>

#include "common/xml/xml_path.h"

namespace haldor::audio {
namespace {

struct PathSegment {
    std::u16string_view element;
    std::u16string_view id;  // empty: the first element of that name
};

// The element segments and the attribute name; false for a malformed path.
bool SplitPath(std::u16string_view path, std::vector<PathSegment>* elements,
               std::u16string_view* attribute) {
    elements->clear();
    const xml::XmlPath components = xml::SplitXmlPath(path);
    if (components.empty()) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        const std::u16string_view segment = components[i];
        const std::size_t colon = segment.find(u':');
        PathSegment element{segment.substr(0, colon), {}};
        if (colon != std::u16string_view::npos) {
            element.id = segment.substr(colon + 1);
            if (element.id.empty()) {
                return false;
            }
        }
        if (element.element.empty()) {
            return false;
        }
        elements->push_back(element);
    }
    *attribute = components.back();
    return !attribute->empty();
}

xml::Node FindChild(const xml::Node& parent, const PathSegment& segment) {
    for (xml::Node child = parent.ChildElement(segment.element); child;
         child = child.NextSiblingElement(segment.element)) {
        if (segment.id.empty()) {
            return child;
        }
        xml::Node id = child.Attribute(u"id");
        if (id && id.Text().str() == segment.id) {
            return child;
        }
    }
    return {};
}

}  // namespace

xml::Node FindPathAttribute(const xml::Node& root, std::u16string_view path) {
    std::vector<PathSegment> elements;
    std::u16string_view attribute;
    if (!root || !SplitPath(path, &elements, &attribute)) {
        return {};
    }
    xml::Node current = root;
    for (const PathSegment& segment : elements) {
        current = FindChild(current, segment);
        if (!current) {
            return {};
        }
    }
    return current.Attribute(attribute);
}

HRESULT WritePathAttribute(const xml::Node& root, std::u16string_view path,
                           std::u16string_view value) {
    std::vector<PathSegment> elements;
    std::u16string_view attribute;
    if (!root || !SplitPath(path, &elements, &attribute)) {
        return E_INVALIDARG;
    }
    xml::Node current = root;
    for (const PathSegment& segment : elements) {
        xml::Node child = FindChild(current, segment);
        if (!child) {
            HRESULT hr = current.AppendElement(segment.element, &child);
            if (SUCCEEDED(hr) && !segment.id.empty()) {
                hr = child.SetAttribute(u"id", segment.id);
            }
            if (FAILED(hr)) {
                return hr;
            }
        }
        current = child;
    }
    return current.SetAttribute(attribute, value);
}

}  // namespace haldor::audio
