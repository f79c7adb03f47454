// The listing of an item's property names ("help:itemkeys") as a caller reads it, for the tests
// of the item's and the source's tables. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "platform/text/cstring.h"

namespace haldor::testing {

struct KeyListingLine {
    std::u16string name;
    std::u16string directions;
    std::u16string answerer;  // "item", or the kinds of source
    std::u16string values;
};

// One line of four tab-separated fields per name; a line of another shape fails the test.
inline std::vector<KeyListingLine> ParseKeyListing(const CString& listing) {
    std::vector<KeyListingLine> lines;
    std::u16string_view rest(listing.GetString());
    while (!rest.empty()) {
        const std::size_t end = rest.find(u'\n');
        const std::u16string_view line = rest.substr(0, end);
        rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
        std::vector<std::u16string> fields;
        std::size_t start = 0;
        for (std::size_t tab = line.find(u'\t'); tab != std::u16string_view::npos;
             tab = line.find(u'\t', start)) {
            fields.emplace_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        fields.emplace_back(line.substr(start));
        EXPECT_EQ(fields.size(), 4u) << Narrow(CString(line));
        if (fields.size() == 4) {
            lines.push_back({fields[0], fields[1], fields[2], fields[3]});
        }
    }
    return lines;
}

}  // namespace haldor::testing
