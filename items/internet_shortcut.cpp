#include "items/internet_shortcut.h"

#include <string>

#include "app/text_file_read.h"
#include "platform/files/file_read.h"

namespace internet_shortcut {

// A shortcut holds a few lines; anything larger is not one.
constexpr std::size_t kMaxShortcutBytes = 1 << 20;

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

std::u16string_view TrimBlanks(std::u16string_view text) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsNoCase(std::u16string_view text, const WCHAR* name) {
    return CString(text).CompareNoCase(name) == 0;
}

}  // namespace internet_shortcut

bool IsUrlText(std::u16string_view text) {
    if (text.empty() || !internet_shortcut::IsAsciiLetter(text.front())) {
        return false;
    }
    std::size_t length = 1;
    while (length < text.size()) {
        const char16_t c = text[length];
        if (!internet_shortcut::IsAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' &&
            c != u'-' && c != u'.') {
            break;
        }
        ++length;
    }
    return length >= 2 && length < text.size() && text[length] == u':';
}

CString FindInternetShortcutUrl(std::u16string_view text) {
    bool inSection = false;
    while (!text.empty()) {
        const std::size_t end = text.find(u'\n');
        std::u16string_view line = internet_shortcut::TrimBlanks(text.substr(0, end));
        text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
        if (!line.empty() && line.front() == u'[') {
            const std::size_t close = line.find(u']');
            inSection =
                close != std::u16string_view::npos &&
                internet_shortcut::EqualsNoCase(
                    internet_shortcut::TrimBlanks(line.substr(1, close - 1)), u"internetshortcut");
            continue;
        }
        const std::size_t equals = line.find(u'=');
        if (!inSection || equals == std::u16string_view::npos) {
            continue;
        }
        if (internet_shortcut::EqualsNoCase(internet_shortcut::TrimBlanks(line.substr(0, equals)),
                                            u"url")) {
            return CString(internet_shortcut::TrimBlanks(line.substr(equals + 1)));
        }
    }
    return CString();
}

CString ReadInternetShortcutUrl(const CString& path) {
    std::string bytes;
    if (FAILED(haldor::files::ReadWholeFile(std::u16string_view(path.GetString()),
                                            internet_shortcut::kMaxShortcutBytes, &bytes))) {
        return CString();
    }
    CString text;
    DecodeTextBytes(text, reinterpret_cast<const BYTE*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    return FindInternetShortcutUrl(std::u16string_view(text.GetString()));
}
