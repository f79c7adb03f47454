// Which composition an output draws: one already held by an output of either map whose layout
// is nearly the same, else a new one with its scene object in the render engine.
#include "app/main_dialog.h"
#include "outputs/output_walk.h"

HRESULT CHaldorDlg::UpdateOutputComposition(CompositionRef* composition,
                                            const CZorvicStreamingOutputSet& settings) {
    if (composition == nullptr) {
        return E_POINTER;
    }
    CAutoLock outputsLock(&m_outputsLock);
    CZorvicStreamingOutput* shared = nullptr;
    ForEachOutput(*this, [&](const CString&, OutputEntry& output) {
        if (output.composition && LayoutsNearlyEqual(*output.composition.Get(), settings)) {
            shared = output.composition.Get();
        }
        return shared != nullptr;
    });
    if (shared != nullptr) {
        composition->Reset(shared);
        return S_OK;
    }
    ComPtr<CZorvicStreamingOutput> created;
    HRESULT hr = CreateStreamingOutput(created.GetAddressOf());
    if (!created) {
        return hr;
    }
    static_cast<CZorvicStreamingOutputSet&>(*created) = settings;
    created->m_owner = this;
    composition->Reset(created.Get());
    if (FAILED(hr)) {
        return hr;
    }
    CAutoLock renderLock(&m_renderLock);
    CString description;
    hr = created->BuildCompositionObject(*this, description);
    if (FAILED(hr)) {
        return hr;
    }
    if (!m_renderEngine) {
        return E_UNEXPECTED;
    }
    hr = m_renderEngine->CreateObject(description, nullptr,
                                      created->m_sceneObject.ReleaseAndGetAddressOf());
    return FAILED(hr) ? hr : S_OK;
}
