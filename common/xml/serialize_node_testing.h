// Helpers the exchange tests share: root wrappers made the way record readers and writers make
// them, and readable failure messages for wide texts.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/xml/serialize_node.h"
#include "platform/text/convert.h"

inline std::string Narrow(const CString& text) {
    return Utf16ToUtf8(text.str());
}

// Found by the test framework for CString values in failure messages.
inline void PrintTo(const CString& text, std::ostream* out) {
    *out << '"' << Narrow(text) << '"';
}

// The wrapper of the document element of `xml`, as a record reader finds it.
inline CXMLSerializeNode ReadRoot(const CString& xml, const WCHAR* rootName) {
    CXMLSerializeNode root(true, 0);
    EXPECT_TRUE(root.LoadDocument(xml, false)) << Narrow(xml);
    return root.GetChild(rootName, NODE_ELEMENT, true);
}

// The wrapper of a new document element, as a record writer makes it.
inline CXMLSerializeNode WriteRoot(const WCHAR* rootName) {
    CXMLSerializeNode root(false, 0);
    EXPECT_EQ(root.NewDocument(), S_OK);
    return root.GetChild(rootName, NODE_ELEMENT, true);
}
