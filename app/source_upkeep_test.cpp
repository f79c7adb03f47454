// The source upkeep over a presentation: muting the preloaded sources the program view does not
// show.
#include <gtest/gtest.h>

#include <memory>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "scenes/scene_test_support.h"
#include "sources/video_source.h"

namespace {

class SourceUpkeepTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        auto view = std::make_unique<CHaldorView>();
        view->m_owner = &dialog;
        view->m_active = 1;
        view->m_currentSceneRef.number = 0;
        dialog.m_views.push_back(std::move(view));
    }
    void TearDown() override {
        dialog.m_preloadedSources.clear();
        dialog.m_views.clear();
        SceneUsersTest::TearDown();
        media_graph_testing::ResetMediaGraphHooks();
    }

    // An entry with a graph of its own, or with only a shared one.
    IJXMediaGraph* AddEntry(const WCHAR* id, bool shared = false) {
        ComPtr<IJXMediaGraph> graph = NewMediaGraph();
        PreloadedSourceEntry entry;
        (shared ? entry.sharedGraph : entry.graph) = graph;
        dialog.m_preloadedSources.emplace(CString(id), std::move(entry));
        return graph.Get();
    }

    static std::vector<std::string> VolumeSets(IJXMediaGraph* graph) {
        std::vector<std::string> sets;
        for (const auto& entry :
             media_graph_testing::MediaGraphHooks::Of(graph)->Journal().EntriesOf("SetInt")) {
            sets.push_back(entry.arguments);
        }
        return sets;
    }
};

TEST_F(SourceUpkeepTest, EntriesTheProgramViewDoesNotShowAreMuted) {
    ComPtr<CVideoPlaceConfig> program = NewScene(true);
    AddItem(*program, u"cam1", SOURCE_KIND_CAPTURE_DEVICE);
    AddItem(*program, u"clip.mp4");
    CVideoItem* group = AddGroup(*program);
    ASSERT_TRUE(group->source->nestedScene);
    AddItem(*group->source->nestedScene, u"cam2", SOURCE_KIND_CAPTURE_DEVICE);
    ComPtr<CVideoPlaceConfig> other = NewScene(true);
    AddItem(*other, u"cam3", SOURCE_KIND_CAPTURE_DEVICE);

    IJXMediaGraph* shown = AddEntry(u"obj-moniker-cam1");
    IJXMediaGraph* nested = AddEntry(u"obj-moniker-cam2");
    IJXMediaGraph* elsewhere = AddEntry(u"obj-moniker-cam3");
    IJXMediaGraph* sharedOnly = AddEntry(u"obj-moniker-gone", true);

    dialog.ApplySourceVolumes();
    EXPECT_TRUE(VolumeSets(shown).empty());
    EXPECT_TRUE(VolumeSets(nested).empty());
    const std::vector<std::string> muted{"target\\audio\\volume=-10000"};
    EXPECT_EQ(VolumeSets(elsewhere), muted);
    EXPECT_EQ(VolumeSets(sharedOnly), muted);

    // With no scene in the program view every entry is muted.
    dialog.m_views.front()->m_currentSceneRef.number = SceneRef::kNone;
    dialog.ApplySourceVolumes();
    EXPECT_EQ(VolumeSets(shown), muted);
    EXPECT_EQ(dialog.m_preloadedSources.size(), 4u);  // the map itself is untouched
}

}  // namespace
