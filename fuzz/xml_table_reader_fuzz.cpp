// Reads arbitrary bytes as a document's text into a table. When the reader takes the text,
// pugixml must take it too (with the DOM's options, as one document element within the depth
// bound) and build exactly the table's nodes; when it declines, nothing is assumed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/xml/xml_dom.h"
#include "common/xml/xml_parse_options.h"
#include "common/xml/xml_table_reader.h"
#include "common/xml/xml_table_test_support.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    haldor::xml::XmlTable table;
    std::memcpy(table.text.Allocate(size), data, size);
    if (!haldor::xml::ReadXmlTable(table, haldor::xml::kMaxXmlDepth)) {
        return 0;
    }
    pugi::xml_document document;
    FuzzCheck(static_cast<bool>(
        document.load_buffer(table.text.View().data(), table.text.View().size(),
                             haldor::xml::kXmlParseOptions, pugi::encoding_utf8)));
    FuzzCheck(haldor::xml::testing::TableDifference(table, document).empty());
    return 0;
}
