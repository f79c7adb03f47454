#include "outputs/streaming_output.h"

#include "app/member_factory.h"
#include "common/util/text_helpers.h"
#include "platform/base/guid_text.h"

CZorvicStreamingOutput::CZorvicStreamingOutput(HRESULT* result) {
    WCHAR guidText[GUID_STRING_BUFFER] = {};
    GUID guid{};
    const HRESULT made = CoCreateGuid(&guid);
    if (SUCCEEDED(made)) {
        StringFromGUID2(guid, guidText, GUID_STRING_BUFFER);
    } else {
        *result = made;
    }
    m_id.Format(u"workspace-resize-%s-%I64u", guidText, NextUniqueCounter());
}

HRESULT CreateStreamingOutput(CZorvicStreamingOutput** slot) {
    return CreateMemberObject<CZorvicStreamingOutput>(slot);
}
