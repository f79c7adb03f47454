// Views added, released and made anew while the dialog runs ("viewscount", "viewhtml:"). A view
// takes its place among the views only once it is whole, and the vector changes under the render
// lock, as the render thread walks it; views leave it there too, and go after the lock is
// released, as their windows and engine objects take their own time to go.
#include <new>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "scenes/haldor_view.h"

namespace {

// A new view bound to the dialog as view `index`, with its windows while the dialog has its own.
HRESULT MakeWholeView(CHaldorDlg& dialog, std::size_t index, std::unique_ptr<CHaldorView>& view) {
    HRESULT hr = CreateHaldorView(view);
    if (FAILED(hr)) {
        view.reset();
        return hr;
    }
    view->Bind(&dialog, static_cast<INT>(index));
    if (dialog.m_hWnd != nullptr) {
        hr = dialog.CreateViewWindows(*view);
        if (FAILED(hr)) {
            view.reset();
        }
    }
    return hr;
}

}  // namespace

HRESULT CHaldorDlg::SetViewCount(INT count) {
    const auto wanted = static_cast<std::size_t>(count);
    try {
        // The render thread walks the views every frame: their storage moves under its lock.
        CAutoLock lock(&m_renderLock);
        m_views.reserve(wanted);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const std::size_t current = m_views.size();
    if (wanted < current) {
        std::vector<std::unique_ptr<CHaldorView>> released;
        {
            CAutoLock lock(&m_renderLock);
            for (std::size_t index = wanted; index < current; ++index) {
                released.push_back(std::move(m_views[index]));
            }
            m_views.resize(wanted);
        }
        released.clear();
        UpdateTransitionMenu();
        return S_OK;
    }
    HRESULT hr = S_OK;
    for (std::size_t index = current; index < wanted; ++index) {
        std::unique_ptr<CHaldorView> view;
        hr = MakeWholeView(*this, index, view);
        if (FAILED(hr)) {
            break;
        }
        CAutoLock lock(&m_renderLock);
        m_views.push_back(std::move(view));
    }
    ApplyControlTexts();
    for (std::size_t index = current; index < m_views.size(); ++index) {
        FinishViewInitialization(*m_views[index]);
    }
    UpdateTransitionMenu();
    return hr;
}

HRESULT CHaldorDlg::RecreateView(INT index) {
    if (m_hWnd == nullptr) {
        return S_OK;
    }
    std::unique_ptr<CHaldorView> view;
    const HRESULT hr = MakeWholeView(*this, static_cast<std::size_t>(index), view);
    if (FAILED(hr)) {
        return hr;
    }
    {
        CAutoLock lock(&m_renderLock);
        m_views[static_cast<std::size_t>(index)].swap(view);
    }
    view.reset();
    // The new view is among the views now, so the control texts reach it.
    ApplyControlTexts();
    FinishViewInitialization(*m_views[static_cast<std::size_t>(index)]);
    return S_OK;
}
