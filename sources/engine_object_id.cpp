#include "sources/engine_object_id.h"

#include <charconv>
#include <string>

#include "common/util/text_helpers.h"
#include "platform/base/guid_text.h"

CString NewEngineObjectId() {
    // Every item makes two of these, so the text is put together directly rather than formatted.
    GUID guid = GUID_NULL;
    CoCreateGuid(&guid);
    WCHAR guidText[GUID_STRING_BUFFER] = {};
    StringFromGUID2(guid, guidText, GUID_STRING_BUFFER);
    char counter[24];
    const char* counterEnd =
        std::to_chars(std::begin(counter), std::end(counter), NextUniqueCounter()).ptr;
    std::u16string id(u"obj-");
    id.reserve(id.size() + GUID_STRING_LENGTH + 1 + (counterEnd - counter));
    id.append(guidText);
    id += u'-';
    id.append(static_cast<const char*>(counter), counterEnd);
    return CString(std::move(id));
}
