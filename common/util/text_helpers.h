// Small helpers on wide texts that the whole program shares: prefix and suffix tests, GUID text,
// look-up by key or prefix, device paths in drive form and process-wide unique numbers. The
// splitting, escaping and number-reading helpers have headers of their own, included here.
#pragma once

#include <map>
#include <string_view>
#include <type_traits>

#include "common/util/text_escape.h"
#include "common/util/text_split.h"
#include "platform/base/guid.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "platform/text/number_parse.h"

// True when `text` ends with `suffix`, compared unit by unit. A null suffix gives false, an empty
// one true; a null text is the empty text.
bool EndsWith(const WCHAR* text, const WCHAR* suffix);

// True when `text` begins with `prefix`, folding only A-Z to a-z as _wcsicmp does. A null prefix
// gives false, an empty one true; a null text is the empty text.
bool StartsWithNoCase(const WCHAR* text, const WCHAR* prefix);

// `out` becomes the registry form, "{F5078F33-C551-11D3-89B9-0000F81FE221}", or the empty text
// when the formatter fails.
void GuidToString(CString& out, REFGUID guid);

// The entry whose key is `text`; else the first entry, in key order, whose whole key begins the
// text (case-sensitively; an empty key begins every text); else the map's end. A null text is
// the empty text.
template <class Map>
auto FindByKeyOrPrefix(Map& map, const WCHAR* text) -> decltype(map.begin()) {
    static_assert(std::is_same_v<typename Map::key_type, CString> &&
                      std::is_same_v<typename Map::key_compare, std::less<CString>>,
                  "a map keyed by CString in code-unit order");
    const std::u16string_view wanted =
        text != nullptr ? std::u16string_view(text) : std::u16string_view();
    const auto exact = map.find(CString(wanted));
    if (exact != map.end()) {
        return exact;
    }
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::u16string_view key = it->first.str();
        // A key that begins the text sorts at or before it, so the walk ends at the first key
        // past the text.
        if (key > wanted) {
            break;
        }
        if (wanted.starts_with(key)) {
            return it;
        }
    }
    return map.end();
}

// Rewrites a device-form path ("\Device\HarddiskVolume3\dir\file") in drive form
// ("C:\dir\file"), asking the system for the device of every logical drive. The first drive, in
// letter order, whose device is the start of the path and is followed there by a backslash or
// the path's end wins. True when the path was rewritten; false, with the path unchanged, when no
// drive matches.
bool DevicePathToDosPath(CString& path);

// Appends the decimal digits of `value`, a minus first when negative: what "%d" and "%I64d"
// write, without the formatter.
void AppendDecimal(CString& text, LONGLONG value);

// The next value of a process-wide counter: 1 first, never repeated while the process runs,
// unique across threads.
ULONGLONG NextUniqueCounter();
