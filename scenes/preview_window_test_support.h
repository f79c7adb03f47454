// A main dialog with the render stand-in and views whose preview windows tests make, on a 64 x 32
// output (every pixel fraction is exact in binary, so "%.9e" texts are exact too).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "app/main_dialog.h"
#include "engines/render/render_engine_testing.h"
#include "items/video_item.h"
#include "platform/com/com_testing.h"
#include "platform/mfc/cwnd.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_test_support.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"
#include "sources/source_graph_test_support.h"

namespace haldor::scenes::testing {

inline std::u16string Text(const CString& text) {
    return std::u16string(text.GetString());
}
inline std::string Narrow(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

class PreviewWindowTest : public haldor::ui::testing::UiTest {
protected:
    // The built-in watermark pictures are media-file sources, which play through a graph.
    SourceGraphStage stage;

    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(CoCreateInstance(
                      CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                      reinterpret_cast<void**>(dialog.m_renderEngine.ReleaseAndGetAddressOf())),
                  S_OK);
        hooks = render_testing::RenderEngineHooks::Of(dialog.m_renderEngine.Get());
        ASSERT_TRUE(hooks.has_value());
        dialog.m_settings.m_outputWidth = 64;
        dialog.m_settings.m_outputHeight = 32;
        // No picture is loaded, so the layer carries no watermark.
        dialog.m_settings.m_deviceOutputWatermark = 0;
        dialog.presentation.owner = &dialog;
        RegisterPreviewDialogTemplates();
        parent = haldor::ui::testing::CreateRecordingWindow();
    }

    void TearDown() override {
        for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
            if (view->m_videoDlg && view->m_videoDlg->GetSafeHwnd() != nullptr) {
                view->m_videoDlg->DestroyWindow();
            }
        }
        // Last first: a view that goes may still ask the dialog about the views before it.
        while (!dialog.m_views.empty()) {
            dialog.m_views.pop_back();
        }
        scenes.clear();
        // Group sources list their nested scenes with the presentation, whose items' sources
        // hold the engine once they ran.
        dialog.presentation.nestedScenes.clear();
        DestroyWindow(parent);
        CWnd::DeleteTempMap();
        haldor::ui::testing::PumpUntilIdle();
        hooks.reset();
        dialog.m_renderEngine.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(render_testing::LiveObjects().Describe());
        com_testing::ResetComClassTable();
    }

    // A view with a preview window object that has no window yet.
    template <class Window = CVideoDlg>
    CHaldorView& AddView(INT number, BOOL enabled) {
        auto view = std::make_unique<CHaldorView>();
        view->Bind(&dialog, number);
        view->m_enabled = enabled;
        view->m_active = 1;
        if constexpr (!std::is_same_v<Window, CVideoDlg>) {
            // A test's own preview window takes the place of the view's, with its links.
            auto window = std::make_unique<Window>(&dialog, view.get());
            window->m_scenePanel = view->m_scenePanel.get();
            window->m_viewHtmlWindow = view->m_htmlPanel.get();
            view->m_videoDlg = std::move(window);
        }
        dialog.m_views.push_back(std::move(view));
        return *dialog.m_views.back();
    }

    // Makes the view's preview window as a child of the test's parent window, which runs its
    // set-up step.
    static bool CreateWindowOf(CHaldorView& view, HWND parentWindow) {
        return view.m_videoDlg->Create(kVideoDlgTemplate, CWnd::FromHandle(parentWindow)) != 0;
    }

    // A listed scene of the dialog with items whose render texts are the given rectangles.
    CVideoPlaceConfig& AddScene() {
        ComPtr<CVideoPlaceConfig> scene;
        EXPECT_EQ(dialog.presentation.CreateScene(scene), S_OK);
        scenes.push_back(scene);
        return *scene;
    }
    static CVideoItem& AddItem(CVideoPlaceConfig& scene, const std::u16string& placementText) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        item->SetSceneConfig(&scene);
        item->placementText = placementText.c_str();
        scene.items.push_back(item);
        return *item;
    }

    // A rectangle primitive of one colour, as an item's render text.
    static std::u16string RectText(const char* color) {
        const std::string text = std::string("<object type=\"fillrect\" pos=\"9\" color=\"") +
                                 color +
                                 "\">\r\n\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n"
                                 "</object>\r\n";
        return std::u16string(text.begin(), text.end());
    }

    // The journal entries of one object, as "operation argument" lines.
    std::vector<JournalEntry> EntriesOf(const std::string& object) {
        std::vector<JournalEntry> found;
        for (const JournalEntry& entry : hooks->Journal().Entries()) {
            if (entry.object == object) {
                found.push_back(entry);
            }
        }
        return found;
    }

    CHaldorDlg dialog;
    std::optional<render_testing::RenderEngineHooks> hooks;
    std::vector<ComPtr<CVideoPlaceConfig>> scenes;
    HWND parent = nullptr;
};

}  // namespace haldor::scenes::testing
