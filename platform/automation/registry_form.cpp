#include "platform/automation/registry_form.h"

#include "platform/base/guid_text.h"

namespace haldor::automation {

std::u16string RegistryForm(REFGUID guid) {
    WCHAR text[GUID_STRING_BUFFER] = {};
    StringFromGUID2(guid, text, GUID_STRING_BUFFER);
    return text;
}

}  // namespace haldor::automation
