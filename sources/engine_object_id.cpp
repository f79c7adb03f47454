#include "sources/engine_object_id.h"

#include "common/util/text_helpers.h"
#include "platform/base/guid_text.h"

CString NewEngineObjectId() {
    GUID guid = GUID_NULL;
    CoCreateGuid(&guid);
    CString guidText;
    GuidToString(guidText, guid);
    CString id;
    id.Format(u"obj-%s-%I64u", guidText.GetString(), NextUniqueCounter());
    return id;
}
