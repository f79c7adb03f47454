// Restarting the sources whose preloaded entry changed state, and refreshing the scenes that
// show them.
#include <gtest/gtest.h>

#include <memory>

#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "records/object_id.h"
#include "scenes/scene_test_support.h"
#include "scenes/scene_use_ref.h"
#include "sources/video_source.h"

namespace {

class SourceRestartTest : public SceneUsersTest {
protected:
    void TearDown() override {
        dialog.m_preloadedSources.clear();
        SceneUsersTest::TearDown();
    }

    // A capture device item in `scene` whose source is in state `sourceState`, and the device's
    // preloaded entry in `readyState` (none for a negative one).
    CVideoSource* AddDeviceItem(CVideoPlaceConfig& scene, const WCHAR* device, int readyState,
                                BYTE sourceState) {
        CVideoItem* item = AddItem(scene, device, SOURCE_KIND_CAPTURE_DEVICE);
        if (readyState >= 0) {
            PreloadedSourceEntry entry;
            entry.readyState = static_cast<BYTE>(readyState);
            entry.sharingKind = u"moniker";
            dialog.m_preloadedSources.emplace(MakeObjectId(u"moniker", device), std::move(entry));
        }
        pending_.push_back({item->source.Get(), sourceState});
        return item->source.Get();
    }

    // Once the scenes are in use and their sources started: the states to test, and a mark
    // that only a restart clears.
    void ApplyStates() {
        for (const auto& [source, state] : pending_) {
            source->sharedState = state;
            source->redrawRequested = 0;
        }
    }

    static bool Restarted(const CVideoSource& source) { return source.redrawRequested != 0; }

    // The pushes of the scene's items to the engine since the journal was cleared.
    std::size_t Pushes(const CVideoPlaceConfig& scene) {
        std::size_t pushes = 0;
        for (const JournalEntry& entry : hooks->Journal().EntriesOf("SetText")) {
            pushes += entry.object == Narrow(scene.GetObjectsEngineId()) ? 1 : 0;
        }
        return pushes;
    }

    std::vector<std::pair<CVideoSource*, BYTE>> pending_;
};

TEST_F(SourceRestartTest, ASourceRestartsWhenItsStateNoLongerFollowsItsEntry) {
    struct Case {
        const WCHAR* device;
        int ready;  // the entry's ready state; -1: no entry
        BYTE state;
        bool restarts;
    };
    // A ready entry wants state 1; a failed one 2; a partly ready one 3.
    const Case cases[] = {
        {u"r0s1", 0, 1, true},   {u"r0s2", 0, 2, false}, {u"r0s3", 0, 3, true},
        {u"r1s1", 1, 1, false},  {u"r1s2", 1, 2, true},  {u"r1s3", 1, 3, true},
        {u"r2s1", 2, 1, true},   {u"r2s2", 2, 2, true},  {u"r2s3", 2, 3, false},
        {u"own", 1, 0, false},  // the source runs objects of its own
        {u"none", -1, 2, false},
    };
    ComPtr<CVideoPlaceConfig> changed = NewScene(true);
    std::vector<CVideoSource*> sources;
    for (const Case& c : cases) {
        sources.push_back(AddDeviceItem(*changed, c.device, c.ready, c.state));
    }
    // A scene whose only device still follows its entry.
    ComPtr<CVideoPlaceConfig> unchanged = NewScene(true);
    CVideoSource* steady = AddDeviceItem(*unchanged, u"steady", 1, 1);
    SceneUseRef showChanged;
    SceneUseRef showUnchanged;
    showChanged.Assign(changed.Get(), 1);
    showUnchanged.Assign(unchanged.Get(), 1);
    ApplyStates();
    // What one refresh of each scene sends.
    hooks->Journal().Clear();
    changed->NotifyChanged();
    unchanged->NotifyChanged();
    const std::size_t onePush = Pushes(*changed);
    ASSERT_GT(onePush, 0u);
    ASSERT_GT(Pushes(*unchanged), 0u);
    hooks->Journal().Clear();

    EXPECT_EQ(dialog.RestartChangedExtSources(), 0);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(Narrow(CString(cases[i].device)));
        EXPECT_EQ(Restarted(*sources[i]), cases[i].restarts);
    }
    EXPECT_FALSE(Restarted(*steady));
    // Six sources of one scene restarted: the scene is refreshed once; the other not at all.
    EXPECT_EQ(Pushes(*changed), onePush);
    EXPECT_EQ(Pushes(*unchanged), 0u);
}

}  // namespace
