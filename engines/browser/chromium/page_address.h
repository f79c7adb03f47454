// Addresses as the host writes them and as the browser takes them.
#pragma once

#include <string>
#include <string_view>

namespace haldor::chromium {

// The address the browser loads for `text`: a path from the file-system root (the program's own
// pages, written with either separator) becomes a file address with '/' separators and its
// bytes outside the unreserved set escaped; anything else is an address already and stays.
std::string BrowserAddressOf(std::u16string_view text);

// `address` without its fragment ("#..."), as requests name a document.
std::string_view WithoutFragment(std::string_view address);

}  // namespace haldor::chromium
