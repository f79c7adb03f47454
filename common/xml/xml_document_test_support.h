// Documents and document texts for tests of the DOM and what is built on it. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/xml/xml_dom.h"
#include "platform/text/convert.h"

namespace haldor::xml {

// The document `text` holds; the test fails when the text does not load.
inline DocumentPtr ParseDocument(std::u16string_view text) {
    DocumentPtr document = Document::Create();
    EXPECT_EQ(document->LoadXml(text), S_OK) << Utf16ToUtf8(text);
    return document;
}

// `depth` elements each inside the one before: <a><a>...</a></a>.
inline std::u16string NestedElements(int depth) {
    std::u16string text;
    for (int i = 0; i < depth; ++i) {
        text += u"<a>";
    }
    for (int i = 0; i < depth; ++i) {
        text += u"</a>";
    }
    return text;
}

}  // namespace haldor::xml
