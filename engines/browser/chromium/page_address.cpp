#include "engines/browser/chromium/page_address.h"

#include "platform/text/convert.h"

namespace haldor::chromium {

std::string BrowserAddressOf(std::u16string_view text) {
    if (text.empty() || (text.front() != u'/' && text.front() != u'\\') ||
        text.substr(0, 2) == u"\\\\" || text.substr(0, 2) == u"//") {
        return Utf16ToUtf8(text);
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const unsigned char byte : Utf16ToUtf8(text)) {
        const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                          byte == '_' || byte == '~' || byte == '/';
        if (byte == '\\') {
            address += '/';
        } else if (kept) {
            address += static_cast<char>(byte);
        } else {
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 0xF];
        }
    }
    return address;
}

std::string_view WithoutFragment(std::string_view address) {
    return address.substr(0, address.find('#'));
}

}  // namespace haldor::chromium
