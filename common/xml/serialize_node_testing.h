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

// A GUID for exchange tests, written "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}".
constexpr GUID kSampleGuid{
    0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};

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
