#include "control/properties/deny_lists.h"

#include "app/app_config.h"
#include "app/app_config_keys.h"
#include "app/main_dialog.h"
#include "common/util/text_split.h"

namespace {

// The lower-cased pieces of the parameter, after what `list` holds.
void AppendEntries(std::vector<CString>& list, CHaldorAppXML& configuration,
                   const AppConfigKey& key) {
    CString value;
    if (configuration.Lookup(key.key, value, key.defaultValue) == 0 || value.IsEmpty()) {
        return;
    }
    const std::size_t first = list.size();
    SplitStringToVector(list, value, u'|');
    for (std::size_t i = first; i < list.size(); ++i) {
        list[i].MakeLower();
    }
}

}  // namespace

void LoadDenyLists(CHaldorDlg& dialog, CHaldorAppXML& configuration) {
    dialog.m_propertyReadDenyList.clear();
    dialog.m_propertyWriteDenyList.clear();
    dialog.m_functionDenyList.clear();
    AppendEntries(dialog.m_propertyReadDenyList, configuration, kKeyBlacklistProperty);
    AppendEntries(dialog.m_propertyReadDenyList, configuration, kKeyBlacklistPropertyGet);
    AppendEntries(dialog.m_propertyWriteDenyList, configuration, kKeyBlacklistProperty);
    AppendEntries(dialog.m_propertyWriteDenyList, configuration, kKeyBlacklistPropertyPut);
    AppendEntries(dialog.m_functionDenyList, configuration, kKeyBlacklistFunction);
}

bool IsDenied(const std::vector<CString>& denyList, std::u16string_view name) {
    for (const CString& entry : denyList) {
        const std::u16string_view text = entry.str();
        if (text == name || (text.ends_with(u':') && name.starts_with(text))) {
            return true;
        }
    }
    return false;
}
