#include "items/item_prop_change_event.h"

#include "common/util/text_helpers.h"
#include "control/events/escaped_script_text.h"
#include "items/video_item.h"

void RunItemPropChangeEvent(CVideoItem& item, const WCHAR* name, const CString& oldValue,
                            const CString& newValue) {
    CString id;
    GuidToString(id, item.id);
    CString script;
    script.Format(u"OnEvent('itempropchange', '%s', '%s', '%s', '%s');",
                  EscapedScriptText(id.GetString()).GetString(),
                  EscapedScriptText(name != nullptr ? name : u"").GetString(),
                  EscapedScriptText(oldValue.GetString()).GetString(),
                  EscapedScriptText(newValue.GetString()).GetString());
    item.RunScript(script.GetString(), u"");
}
