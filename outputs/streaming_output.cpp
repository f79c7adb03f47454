#include "outputs/streaming_output.h"

#include <utility>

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

void CompositionRef::Reset(CZorvicStreamingOutput* composition) {
    // The new one is counted before the old one lets go, so holding what is held stays counted.
    if (composition != nullptr) {
        ++composition->m_shareCount;
    }
    const ComPtr<CZorvicStreamingOutput> previous = std::exchange(m_composition, composition);
    if (previous && --previous->m_shareCount == 0) {
        previous->OnLastHolderGone();
    }
}

// ---- Placeholders until the composition is built. ----

HRESULT CZorvicStreamingOutput::OnItemFrame(const CString&, CVideoItem*) {
    return m_shareCount < 1 ? RPC_E_DISCONNECTED : S_OK;
}

HRESULT CZorvicStreamingOutput::OnSourceDuplicated(const CString&, CVideoSource*) {
    return m_shareCount < 1 ? RPC_E_DISCONNECTED : S_OK;
}

HRESULT CZorvicStreamingOutput::BuildCompositionObject(CHaldorDlg&, CString&) {
    return E_NOTIMPL;
}

void CZorvicStreamingOutput::OnLastHolderGone() {}
