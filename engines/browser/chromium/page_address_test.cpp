#include "engines/browser/chromium/page_address.h"

#include <gtest/gtest.h>

namespace haldor::chromium {
namespace {

TEST(PageAddressTest, PathsBecomeFileAddressesAndAddressesStay) {
    const struct {
        std::u16string text;
        std::string address;
    } cases[] = {
        {u"/opt/haldor\\zorvicindex.html", "file:///opt/haldor/zorvicindex.html"},
        {u"/a b/\u00e9#x.html", "file:///a%20b/%C3%A9%23x.html"},
        {u"https://example.com/a b", "https://example.com/a b"},
        {u"http://localhost/", "http://localhost/"},
        {u"\\\\server\\share\\x.html", "\\\\server\\share\\x.html"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BrowserAddressOf(c.text), c.address);
    }
    EXPECT_EQ(WithoutFragment("http://a/b#c"), "http://a/b");
    EXPECT_EQ(WithoutFragment("http://a/b"), "http://a/b");
}

}  // namespace
}  // namespace haldor::chromium
