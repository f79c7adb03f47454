// Internet shortcut files (".url"): profile files whose "URL" value of the section
// "[InternetShortcut]" is the address they stand for; and the test for a text that is an address.
#pragma once

#include <string_view>

#include "platform/text/cstring.h"

// Whether `text` starts with a scheme and ':' ("http:", "rtmp:", "about:"): a letter, then at
// least one more letter, digit, '+', '-' or '.'. A drive letter ("C:") is no scheme.
bool IsUrlText(std::u16string_view text);

// The value of "URL" in the section "InternetShortcut" of the profile text `text` (names
// compared without case, blanks around names and values dropped, the first entry taken); empty
// when there is none. One pass over the text.
CString FindInternetShortcutUrl(std::u16string_view text);

// The address the shortcut file at `path` stands for; empty when the file cannot be read or
// names none.
CString ReadInternetShortcutUrl(const CString& path);
