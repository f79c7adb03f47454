#include "htmlui/page_origin.h"

#include <string>
#include <string_view>

#include "app/main_dialog.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_page_address.h"
#include "platform/files/path_canonical.h"
#include "platform/module/executable_folder.h"
#include "platform/text/convert.h"

namespace {

constexpr std::u16string_view kResourceScheme = u"html:";
constexpr std::u16string_view kFileScheme = u"file://";

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

// The address with its %XX escapes decoded as UTF-8, as the browser reads the path.
std::u16string DecodeEscapes(std::u16string_view address) {
    const std::string bytes = Utf16ToUtf8(address);
    std::string decoded;
    decoded.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size()) {
            const int high = HexValue(bytes[i + 1]);
            const int low = HexValue(bytes[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        decoded += bytes[i];
    }
    return Utf8ToUtf16(decoded);
}

// The file path a local address names ("/x", or "file:///x"), query and fragment dropped;
// empty for any other address.
std::u16string LocalPathOf(std::u16string_view address) {
    if (address.starts_with(kFileScheme)) {
        address.remove_prefix(kFileScheme.size());
    }
    if (address.empty() || !haldor::files::IsPathSeparator(address.front()) ||
        (address.size() > 1 && haldor::files::IsPathSeparator(address[1]))) {
        return {};  // relative, a host of its own ("file://host/x") or a network share
    }
    return DecodeEscapes(address.substr(0, address.find_first_of(u"?#")));
}

bool IsInFolder(const std::u16string& path, const std::u16string& folder) {
    const std::u16string base = haldor::files::CanonicalPath(folder);
    const std::u16string canonical = haldor::files::CanonicalPath(path);
    return !folder.empty() && canonical.size() > base.size() &&
           canonical.compare(0, base.size(), base) == 0 &&
           (base == u"/" || canonical[base.size()] == u'/');
}

// The markup the dialog loaded itself is based at its base address, or the loopback one.
bool IsOwnMarkupBase(const CControlHtmlDlg& dialog, const CString& address) {
    if (!IsMarkupPage(dialog.m_page)) {
        return false;
    }
    return address ==
           (dialog.m_baseUrl.IsEmpty() ? CString(kLoopbackPageAddress) : dialog.m_baseUrl);
}

}  // namespace

bool IsProgramPageAddress(const CControlHtmlDlg& dialog, const CString& address) {
    const std::u16string_view text = address.str();
    if (text.empty()) {
        return false;
    }
    if (text.starts_with(kResourceScheme) || IsOwnMarkupBase(dialog, address)) {
        return true;
    }
    if (dialog.m_mainDialog != nullptr && !dialog.m_mainDialog->GetHtmlContent(address).IsEmpty()) {
        return true;
    }
    const std::u16string path = LocalPathOf(text);
    return !path.empty() && IsInFolder(path, GetExecutableFolder());
}
