// A source of the scene fixture's main dialog, whose render engine and media-graph engine are the
// stand-ins, with an empty device catalogue: what tests of sources' engine objects and graphs
// stand on. Checks after each test that no render or browser object outlives its source. Test
// code only.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/xml/serialize_node_testing.h"
#include "engines/browser/browser_component_testing.h"
#include "platform/ui/ui_test_support.h"
#include "scenes/scene_test_support.h"
#include "sources/source_graph_test_support.h"
#include "sources/video_source.h"

class SourceOnRenderEngineTest : public SceneUsersTest {
protected:
    static constexpr char16_t kObjectId[] = u"obj-{src}-1";

    void SetUp() override {
        SceneUsersTest::SetUp();
        dialog.m_hWnd = haldor::ui::testing::CreateRecordingWindow();
        ASSERT_EQ(CreateVideoSource(source), S_OK);
        source->owner = &dialog;
        source->objectId = kObjectId;
    }

    void TearDown() override {
        source.Reset();
        DestroyWindow(dialog.m_hWnd);
        EXPECT_EQ(browser_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(browser_testing::LiveObjects().Describe());
        SceneUsersTest::TearDown();
    }

    // A value of the source's render object, "<none>" when it has none.
    std::string Value(const std::u16string& path) {
        const std::optional<std::u16string> value = hooks->Value(source->objectId.str(), path);
        return value ? Narrow(CString(*value)) : std::string("<none>");
    }

    ComPtr<CVideoSource> source;
};
