// The description of an audio engine mix object, built as a document so that ids the sources
// and the audio objects give are written escaped. Each element is appended in one step, so a
// mix of many children costs what its length does.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "common/xml/xml_parser.h"
#include "platform/text/cstring.h"

class AudioMixDescription {
public:
    using Attributes = std::initializer_list<std::pair<std::u16string_view, std::u16string_view>>;

    // Starts the `object` element with these attributes, in order.
    HRESULT Start(Attributes attributes);
    // Appends a child element of `name` with these attributes, in order.
    HRESULT Append(std::u16string_view name, Attributes attributes);
    // Sets the attribute at a backslash path below the object element, making the elements on
    // the way ("effect\\config": the first `effect` child's `config`).
    HRESULT SetValue(const WCHAR* path, const CString& value);
    // The description as XML text.
    HRESULT GetText(CString& xml);

private:
    static HRESULT SetAttributes(const haldor::xml::Node& element, Attributes attributes);

    CJXXMLParser m_document;
};
