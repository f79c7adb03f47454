#include "engines/mediagraph/writer_messages.h"

#include <algorithm>
#include <charconv>

#include "common/xml/xml_dom.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

using xml::Node;

// Texts longer than this many units cannot make a message within the bounds: refused unread.
constexpr std::size_t kTextUnitsPerMessageByte = 4;

Node FirstMessageElement(const Node& parent) {
    for (Node child = parent.FirstChild(); child; child = child.NextSibling()) {
        if (child.IsElement()) {
            return child;
        }
    }
    return {};
}

Node NextMessageElement(const Node& node) {
    for (Node next = node.NextSibling(); next; next = next.NextSibling()) {
        if (next.IsElement()) {
            return next;
        }
    }
    return {};
}

std::string NodeText(const Node& node) {
    const CString text = node.Text();
    return Utf16ToUtf8(std::u16string_view(text.GetString(), text.GetLength()));
}

std::string NodeName(const Node& node) {
    const CString name = node.Name();
    return Utf16ToUtf8(std::u16string_view(name.GetString(), name.GetLength()));
}

bool IsElementNamed(const Node& node, std::u16string_view name) {
    const CString own = node.Name();
    return std::u16string_view(own.GetString(), own.GetLength()) == name;
}

// Writes the value `element` stands for. `depth` counts the objects and arrays around it.
class CommandValueWriter {
public:
    explicit CommandValueWriter(amf0::Bytes& out) : m_out(out) {}

    bool Value(const Node& element, int depth) {
        if (m_out.size() > kMaxCommandBytes) {
            return false;
        }
        const CString name = element.Name();
        if (name == u"string") {
            amf0::WriteString(m_out, NodeText(element));
        } else if (name == u"number") {
            return Number(element);
        } else if (name == u"true" || name == u"false") {
            amf0::WriteBoolean(m_out, name == u"true");
        } else if (name == u"null") {
            amf0::WriteNull(m_out);
        } else if (name == u"undefined") {
            amf0::WriteUndefined(m_out);
        } else if (name == u"object") {
            return depth < kMaxCommandDepth && Object(element, depth + 1);
        } else if (name == u"array") {
            return depth < kMaxCommandDepth && Array(element, depth + 1);
        } else {
            return false;
        }
        return true;
    }

private:
    bool Number(const Node& element) {
        const std::string text = NodeText(element);
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) {
            return false;
        }
        amf0::WriteNumber(m_out, value);
        return true;
    }

    // The value a "property" element holds: its one child element.
    bool PropertyValue(const Node& property, int depth) {
        const Node value = FirstMessageElement(property);
        return value && Value(value, depth);
    }

    bool Object(const Node& element, int depth) {
        amf0::WriteObjectStart(m_out);
        for (Node property = FirstMessageElement(element); property;
             property = NextMessageElement(property)) {
            const Node id = property.Attribute(u"id");
            if (!IsElementNamed(property, u"property") || !id ||
                !amf0::WriteKey(m_out, NodeText(id)) || !PropertyValue(property, depth)) {
                return false;
            }
        }
        amf0::WriteObjectEnd(m_out);
        return true;
    }

    bool Array(const Node& element, int depth) {
        std::uint32_t count = 0;
        for (Node property = FirstMessageElement(element); property;
             property = NextMessageElement(property)) {
            if (!IsElementNamed(property, u"property")) {
                return false;
            }
            ++count;
        }
        amf0::WriteStrictArrayStart(m_out, count);
        for (Node property = FirstMessageElement(element); property;
             property = NextMessageElement(property)) {
            if (!PropertyValue(property, depth)) {
                return false;
            }
        }
        return true;
    }

    amf0::Bytes& m_out;
};

std::size_t TotalMetadataBytes(const MetadataEntries& entries) {
    std::size_t bytes = 0;
    for (const auto& [name, value] : entries) {
        bytes += name.size() + value.size();
    }
    return bytes;
}

}  // namespace

HRESULT ReadCommandMessage(std::u16string_view text, amf0::Bytes* message) {
    message->clear();
    if (text.size() > kMaxCommandBytes * kTextUnitsPerMessageByte) {
        return E_INVALIDARG;
    }
    const xml::DocumentPtr document = xml::Document::Create();
    if (FAILED(document->LoadXml(text))) {
        return E_INVALIDARG;
    }
    const Node invoke = document->DocumentElement();
    const Node name = invoke.Attribute(u"name");
    if (!IsElementNamed(invoke, u"invoke") || !name || name.Text().IsEmpty()) {
        return E_INVALIDARG;
    }
    amf0::WriteString(*message, NodeText(name));
    CommandValueWriter writer(*message);
    if (const Node arguments = invoke.ChildElement(u"arguments")) {
        for (Node argument = FirstMessageElement(arguments); argument;
             argument = NextMessageElement(argument)) {
            if (!writer.Value(argument, 0)) {
                message->clear();
                return E_INVALIDARG;
            }
        }
    }
    if (message->size() > kMaxCommandBytes) {
        message->clear();
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT ReadMetadataEntries(std::u16string_view text, MetadataEntries* entries) {
    entries->clear();
    if (text.size() > kMaxMetadataBytes * kTextUnitsPerMessageByte) {
        return E_INVALIDARG;
    }
    const xml::DocumentPtr document = xml::Document::Create();
    if (FAILED(document->LoadXml(text))) {
        return E_INVALIDARG;
    }
    std::size_t bytes = 0;
    for (Node entry = FirstMessageElement(document->DocumentElement()); entry;
         entry = NextMessageElement(entry)) {
        entries->emplace_back(NodeName(entry), NodeText(entry));
        bytes += entries->back().first.size() + entries->back().second.size();
        if (entries->size() > kMaxMetadataEntries || bytes > kMaxMetadataBytes ||
            entries->back().first.size() > amf0::kMaxKeyBytes) {
            entries->clear();
            return E_INVALIDARG;
        }
    }
    return S_OK;
}

HRESULT MergeMetadata(MetadataEntries& entries, const MetadataEntries& update) {
    MetadataEntries merged = entries;
    for (const auto& entry : update) {
        auto found = std::find_if(merged.begin(), merged.end(),
                                  [&](const auto& kept) { return kept.first == entry.first; });
        if (found != merged.end()) {
            found->second = entry.second;
        } else {
            merged.push_back(entry);
        }
    }
    if (merged.size() > kMaxMetadataEntries || TotalMetadataBytes(merged) > kMaxMetadataBytes) {
        return E_INVALIDARG;
    }
    entries = std::move(merged);
    return S_OK;
}

amf0::Bytes MetadataMessage(const std::vector<std::pair<std::string, double>>& numbers,
                            const MetadataEntries& entries) {
    amf0::Bytes message;
    amf0::WriteString(message, "onMetaData");
    amf0::WriteEcmaArrayStart(message, static_cast<std::uint32_t>(numbers.size() + entries.size()));
    for (const auto& [name, value] : numbers) {
        amf0::WriteKey(message, name);
        amf0::WriteNumber(message, value);
    }
    for (const auto& [name, value] : entries) {
        amf0::WriteKey(message, name);
        amf0::WriteString(message, value);
    }
    amf0::WriteObjectEnd(message);
    return message;
}

}  // namespace haldor::mediagraph
