// The level a source plays at: its settings, whether the current scene shows it, and the
// attenuation its graph gets.
#include "sources/source_volume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/audio_engine_sources_mix.h"
#include "devices/audio_system_link.h"
#include "engines/audio/audio_engine.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "items/video_item.h"
#include "scenes/scene_test_support.h"
#include "scenes/video_dlg.h"
#include "sources/live_device_appliers.h"
#include "sources/video_source.h"

namespace source_volume_test {

TEST(AttenuationForLevel, FollowsTheCubeOfTheMissingLevel) {
    struct Row {
        int level;
        LONG attenuation;
    };
    const Row rows[] = {
        {0, -10000},
        {1, -9702},
        {10, -7290},
        {40, -2160},
        {50, -1250},
        {99, 0},
        {100, 0},
        // Beyond the ends: never louder than silence below, never quieter than full above.
        {-20, -10000},
        {101, 0},
        {150, 0},
        {1000000, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AttenuationForLevel(row.level), row.attenuation) << row.level;
    }
}

class SourceVolumeTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        program = NewScene(true);
        auto view = std::make_unique<CHaldorView>();
        view->m_owner = &dialog;
        view->m_active = 1;
        view->m_currentSceneRef.number = 0;
        view->m_videoDlg = std::make_unique<CVideoDlg>(&dialog, view.get());
        view->m_videoDlg->m_shownScene.Assign(program.Get(), 0);
        dialog.m_views.push_back(std::move(view));
    }
    void TearDown() override {
        dialog.m_views.clear();
        SceneUsersTest::TearDown();
        media_graph_testing::ResetMediaGraphHooks();
    }

    // An item of `scene` whose source has a graph of its own.
    CVideoItem* AddPlaying(CVideoPlaceConfig& scene, const WCHAR* text,
                           SourceKind kind = SOURCE_KIND_MEDIA_FILE, bool visible = true) {
        CVideoItem* item = AddItem(scene, text, kind);
        item->PropagateOwnerToSource();
        item->source->owner = &dialog;
        item->GetVisible() = visible ? 1 : 0;
        EXPECT_EQ(CreateIsolationGraph(item->source->graphObject, CLSID_JXMediaGraph, nullptr,
                                       CLSCTX_ALL),
                  S_OK);
        return item;
    }

    // The attenuations the source's graph was given, in order.
    static std::vector<std::string> VolumeSets(const CVideoSource& source) {
        std::vector<std::string> sets;
        for (const JournalEntry& entry :
             media_graph_testing::MediaGraphHooks::Of(source.graphObject.Get())
                 ->Journal()
                 .EntriesOf("SetInt")) {
            sets.push_back(entry.arguments);
        }
        return sets;
    }
    static std::string LastVolume(const CVideoSource& source) {
        const std::vector<std::string> sets = VolumeSets(source);
        return sets.empty() ? std::string("<none>") : sets.back();
    }

    ComPtr<CVideoPlaceConfig> program;
};

TEST_F(SourceVolumeTest, ShownSourcesPlayAtTheirVolumeAndHiddenOnesOnlyWhenKept) {
    CVideoSource& shown = *AddPlaying(*program, u"a.mp4")->source;
    CVideoSource& hidden = *AddPlaying(*program, u"b.mp4", SOURCE_KIND_MEDIA_FILE, false)->source;
    shown.volume = 50;
    hidden.volume = 50;
    EXPECT_EQ(shown.ApplyVolume(), S_OK);
    EXPECT_EQ(LastVolume(shown), "target\\audio\\volume=-1250");
    EXPECT_EQ(hidden.ApplyVolume(), S_OK);
    EXPECT_EQ(LastVolume(hidden), "target\\audio\\volume=-10000");
    hidden.keepaudio = 1;
    hidden.ApplyVolume();
    EXPECT_EQ(LastVolume(hidden), "target\\audio\\volume=-1250");

    shown.mute = 1;
    shown.ApplyVolume();
    EXPECT_EQ(LastVolume(shown), "target\\audio\\volume=-10000");
    // The audio engine mutes through the source's sound capture; the graph keeps its level.
    dialog.m_settings.m_experimental.audioengine = 2;
    shown.ApplyVolume();
    EXPECT_EQ(LastVolume(shown), "target\\audio\\volume=-1250");
}

TEST_F(SourceVolumeTest, ThePlaylistEntryScalesTheVolumeAndALoudSettingStaysFull) {
    CVideoSource& source = *AddPlaying(*program, u"a.mp4")->source;
    PlaylistEntry entry;
    entry.file = u"a.mp4";
    entry.volume = 80;
    source.playlist.push_back(entry);
    source.volume = 50;
    source.ApplyVolume();
    EXPECT_EQ(LastVolume(source), "target\\audio\\volume=-2160");
    source.playlist.clear();
    source.volume = 150;
    source.ApplyVolume();
    EXPECT_EQ(LastVolume(source), "target\\audio\\volume=0");
}

TEST_F(SourceVolumeTest, ADeviceShownByAnotherVisibleItemPlaysInAnyLetterCase) {
    CVideoSource& device =
        *AddPlaying(*program, u"@device:pnp:Cam", SOURCE_KIND_CAPTURE_DEVICE, false)->source;
    device.ApplyVolume();
    EXPECT_EQ(LastVolume(device), "target\\audio\\volume=-10000");

    CVideoItem* group = AddGroup(*program);
    CVideoItem* nested =
        AddItem(*group->source->nestedScene, u"@DEVICE:PNP:CAM", SOURCE_KIND_CAPTURE_DEVICE);
    nested->GetVisible() = 1;
    group->GetVisible() = 0;
    device.ApplyVolume();
    EXPECT_EQ(LastVolume(device), "target\\audio\\volume=-10000");
    group->GetVisible() = 1;
    device.ApplyVolume();
    EXPECT_EQ(LastVolume(device), "target\\audio\\volume=0");

    // A media file is not shared: another item of the same file does not make it heard.
    CVideoSource& file = *AddPlaying(*program, u"a.mp4", SOURCE_KIND_MEDIA_FILE, false)->source;
    AddItem(*program, u"A.MP4")->GetVisible() = 1;
    file.ApplyVolume();
    EXPECT_EQ(LastVolume(file), "target\\audio\\volume=-10000");
}

TEST_F(SourceVolumeTest, AGroupPassesTheCallToTheSourcesOfItsItems) {
    CVideoItem* group = AddGroup(*program);
    group->GetVisible() = 1;
    group->source->owner = &dialog;
    CVideoItem* nested = AddPlaying(*group->source->nestedScene, u"a.mp4");
    nested->source->volume = 10;
    EXPECT_EQ(group->source->ApplyVolume(), S_FALSE);  // the group itself has no graph
    EXPECT_EQ(LastVolume(*nested->source), "target\\audio\\volume=-7290");
}

// With the audio engine mixing the sources, a screen source's sound is the captured program's,
// taken into the sources mix while the source is heard and let go when it is muted or hidden; its
// graph keeps the level of its volume.
TEST_F(SourceVolumeTest, WithTheAudioEngineASourceIsHeardThroughItsLinkToTheSourcesMix) {
    ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
    ASSERT_EQ(
        CoCreateInstance(CLSID_ZorvicAudioEngine, nullptr, CLSCTX_ALL, uuidof<IZorvicAudioEngine>(),
                         reinterpret_cast<void**>(dialog.m_audioEngine.GetAddressOf())),
        S_OK);
    ASSERT_EQ(CreateAudioSourcesMix(dialog.m_audioSourcesMix.GetAddressOf()), S_OK);
    ASSERT_EQ(dialog.m_audioSourcesMix->AttachEngine(dialog.m_audioEngine.Get()), S_OK);
    dialog.m_settings.m_experimental.audioengine = 2;
    CVideoItem* item = AddPlaying(*program, u"<screen/>", SOURCE_KIND_SCREEN);
    CVideoSource& source = *item->source;
    source.capturedProcessId = 4242;
    source.volume = 50;
    const auto captured = [&source]() -> DWORD {
        return source.audioLink ? source.audioLink->ProcessId() : 0;
    };

    source.ApplyVolume();
    EXPECT_EQ(captured(), 4242u);
    EXPECT_EQ(dialog.m_audioSourcesMix->m_processes.count(4242), 1u);
    EXPECT_EQ(LastVolume(source), "target\\audio\\volume=-1250");

    source.mute = 1;
    source.ApplyVolume();
    EXPECT_EQ(captured(), 0u);
    EXPECT_TRUE(dialog.m_audioSourcesMix->m_processes.empty());
    EXPECT_EQ(LastVolume(source), "target\\audio\\volume=-1250") << "the link mutes, not the graph";

    source.mute = 0;
    item->GetVisible() = 0;
    source.ApplyVolume();
    EXPECT_EQ(captured(), 0u) << "a hidden source is not heard";
    source.keepaudio = 1;
    source.ApplyVolume();
    EXPECT_EQ(captured(), 4242u) << "unless it keeps its sound";

    source.audioLink.reset();
    dialog.m_audioSourcesMix.Reset();
    dialog.m_audioEngine.Reset();
}

}  // namespace source_volume_test
