// A source of a main dialog whose render engine is the stand-in, with the media-graph engine and
// an empty device catalogue registered: what tests of sources' engine objects and graphs stand
// on. Checks after each test that no render or browser object outlives its source. Test code
// only.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/main_dialog.h"
#include "common/xml/serialize_node_testing.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/render/render_engine_testing.h"
#include "platform/com/com_testing.h"
#include "platform/ui/ui_test_support.h"
#include "sources/source_graph_test_support.h"
#include "sources/video_source.h"

class SourceOnRenderEngineTest : public ::testing::Test {
protected:
    static constexpr char16_t kObjectId[] = u"obj-{src}-1";

    void SetUp() override {
        browser_testing::ResetHooks();
        ASSERT_EQ(RegisterBrowserComponent(), S_OK);
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(CoCreateInstance(
                      CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                      reinterpret_cast<void**>(dialog.m_renderEngine.ReleaseAndGetAddressOf())),
                  S_OK);
        hooks = render_testing::RenderEngineHooks::Of(dialog.m_renderEngine.Get());
        ASSERT_TRUE(hooks.has_value());
        dialog.m_hWnd = haldor::ui::testing::CreateRecordingWindow();
        ASSERT_EQ(CreateVideoSource(source), S_OK);
        source->owner = &dialog;
        source->objectId = kObjectId;
    }

    void TearDown() override {
        source.Reset();
        hooks.reset();
        dialog.m_renderEngine.Reset();
        DestroyWindow(dialog.m_hWnd);
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(render_testing::LiveObjects().Describe());
        EXPECT_EQ(browser_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(browser_testing::LiveObjects().Describe());
        browser_testing::ResetHooks();
        com_testing::ResetComClassTable();
    }

    // A value of the source's render object, "<none>" when it has none.
    std::string Value(const std::u16string& path) {
        const std::optional<std::u16string> value = hooks->Value(source->objectId.str(), path);
        return value ? Narrow(CString(*value)) : std::string("<none>");
    }

    SourceGraphStage stage;
    CHaldorDlg dialog;
    std::optional<render_testing::RenderEngineHooks> hooks;
    ComPtr<CVideoSource> source;
};
