#include "sources/engine_object_id.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "common/util/text_helpers.h"
#include "platform/base/guid_text.h"

CString NewEngineObjectId() {
    // Every item makes two of these, so the text is put together in place and copied once.
    GUID guid = GUID_NULL;
    CoCreateGuid(&guid);
    constexpr std::u16string_view kPrefix = u"obj-";
    constexpr int kCounterDigits = 20;  // the longest 64-bit number
    WCHAR text[kPrefix.size() + GUID_STRING_BUFFER + kCounterDigits];
    WCHAR* end = std::copy(kPrefix.begin(), kPrefix.end(), text);
    // The written length counts the terminator; nothing is written when formatting fails.
    const int written = StringFromGUID2(guid, end, GUID_STRING_BUFFER);
    end += written > 0 ? written - 1 : 0;
    *end++ = u'-';
    char counter[kCounterDigits];
    const char* counterEnd =
        std::to_chars(std::begin(counter), std::end(counter), NextUniqueCounter()).ptr;
    end = std::copy(static_cast<const char*>(counter), counterEnd, end);
    return CString(std::u16string_view(text, static_cast<std::size_t>(end - text)));
}
