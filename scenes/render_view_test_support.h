// A view as the render thread sees it, for tests and benchmarks: active, with its preview window
// object and its transition. Free of the test framework, so that benchmarks can share it.
#pragma once

#include <memory>

#include "app/main_dialog.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"

namespace render_thread_testing {

// Adds an active view with its preview window object (no window yet) and transition.
inline CHaldorView& AddView(CHaldorDlg& dialog) {
    auto view = std::make_unique<CHaldorView>();
    view->Bind(&dialog, static_cast<INT>(dialog.m_views.size()));
    view->m_active = 1;
    dialog.m_views.push_back(std::move(view));
    return *dialog.m_views.back();
}

}  // namespace render_thread_testing
