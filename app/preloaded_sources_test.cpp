// The preloaded sources map and the source upkeep that follows it.
#include <gtest/gtest.h>

#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "items/video_item.h"
#include "sources/video_source.h"

namespace {

TEST(PreloadedSources, BuildResultGivesReadyStateAndReload) {
    struct Case {
        HRESULT built;
        BYTE readyBefore;
        BYTE readyAfter;
        INT reload;
    };
    const Case cases[] = {
        {kPreloadBuildSkipped, 0, 0, 1},  // not built and not ready: the source reloads
        {kPreloadBuildSkipped, 1, 1, 0},  // not built but ready already
        {E_FAIL, 1, 0, 1},
        {kPartialGraphBuild, 0, 2, 1},
        {S_OK, 0, 1, 0},
        {static_cast<HRESULT>(0x00040001), 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.built << " from " << int(c.readyBefore));
        BYTE ready = c.readyBefore;
        INT reload = 0;
        ApplyPreloadBuildResult(c.built, ready, reload);
        EXPECT_EQ(ready, c.readyAfter);
        EXPECT_EQ(reload, c.reload);
    }
}

// A source waiting for an entry in state s stands in state s + 1, which stops at the largest
// state rather than wrap to 0, the state of a source with objects of its own.
TEST(PreloadedSources, AWaitingSourcesStateFollowsItsEntryAndNeverWraps) {
    struct Case {
        BYTE entry;
        BYTE source;
    };
    for (const Case& c : {Case{0, 2}, Case{2, 3}, Case{3, 4}, Case{254, 255}, Case{255, 255}}) {
        EXPECT_EQ(SharedStateForEntryState(c.entry), c.source) << int(c.entry);
        EXPECT_FALSE(SourceNeedsRestart(c.entry, c.source)) << int(c.entry);
    }
}

TEST(PreloadedSources, SourceRestartsWhenItsStateNoLongerFollowsItsEntry) {
    // Rows: entry ready state 0, 1, 2; columns: source preload state 1 to 4.
    const bool restarts[3][4] = {
        {true, false, true, true},  // failed entry: the source shows state 2
        {false, true, true, true},  // ready entry: the source uses it (1)
        {true, true, false, true},  // partly ready: the source shows state 3
    };
    for (BYTE ready = 0; ready < 3; ++ready) {
        for (BYTE state = 1; state <= 4; ++state) {
            SCOPED_TRACE(testing::Message() << "ready " << int(ready) << " state " << int(state));
            EXPECT_EQ(SourceNeedsRestart(ready, state), restarts[ready][state - 1]);
        }
    }
}

TEST(PreloadedSources, ExternalSourcePageFollowsTheSourceState) {
    CHaldorExtSrcXML description;
    EXPECT_EQ(ExternalSourcePageForState(description, 3), CString());
    description.events.resize(1);
    description.events[0].nosignal = u"nosignal.html";
    description.events[0].noconn = u"noconn.html";
    EXPECT_EQ(ExternalSourcePageForState(description, 3), CString(u"nosignal.html"));
    EXPECT_EQ(ExternalSourcePageForState(description, 4), CString(u"noconn.html"));
    description.events[0].notloaded = u"notloaded.html";
    EXPECT_EQ(ExternalSourcePageForState(description, 4), CString(u"notloaded.html"));
    EXPECT_EQ(ExternalSourcePageForState(description, 2), CString(u"noconn.html"));
}

// A dialog whose entry graphs build with a scripted answer.
class SingleAnswerBuildDialog : public CHaldorDlg {
public:
    HRESULT BuildPreloadedEntry(const CString&, const CVideoSourcePlace&,
                                PreloadedSourceEntry&) override {
        ++builds;
        return answer;
    }
    HRESULT answer = S_OK;
    int builds = 0;
};

CVideoSourcePlace Device(const WCHAR* text) {
    CVideoSourcePlace settings;
    settings.type = SOURCE_KIND_CAPTURE_DEVICE;
    settings.item = text;
    return settings;
}

TEST(PreloadedSources, PreloadingTheSameDeviceTwiceKeepsTheFirstEntry) {
    SingleAnswerBuildDialog dialog;
    INT reload = 0;
    EXPECT_EQ(dialog.PreloadSource(dialog.m_preloadedSources, Device(u"cam"), reload), S_OK);
    EXPECT_EQ(reload, 0);
    const CString id(u"obj-moniker-cam");
    ASSERT_EQ(dialog.m_preloadedSources.count(id), 1U);
    EXPECT_EQ(dialog.m_preloadedSources[id].readyState, 1);
    EXPECT_EQ(dialog.m_preloadedSources[id].sharingKind, CString(u"moniker"));

    dialog.answer = E_FAIL;
    EXPECT_EQ(dialog.PreloadSource(dialog.m_preloadedSources, Device(u"cam"), reload),
              E_INVALIDARG);
    EXPECT_EQ(dialog.builds, 1);
    EXPECT_EQ(dialog.m_preloadedSources[id].readyState, 1);
    EXPECT_EQ(reload, 0);

    // Device texts that differ only in letter case name the same device.
    EXPECT_EQ(dialog.PreloadSource(dialog.m_preloadedSources, Device(u"CAM"), reload),
              E_INVALIDARG);
    EXPECT_EQ(dialog.builds, 1);
    EXPECT_EQ(dialog.m_preloadedSources.size(), 1U);
}

TEST(PreloadedSources, ASourceOfNoSharingKindIsNotPreloaded) {
    SingleAnswerBuildDialog dialog;
    CVideoSourcePlace picture;
    picture.type = SOURCE_KIND_PICTURE;
    picture.item = u"a.png";
    INT reload = 0;
    EXPECT_EQ(dialog.PreloadSource(dialog.m_preloadedSources, picture, reload), E_INVALIDARG);
    EXPECT_TRUE(dialog.m_preloadedSources.empty());
    EXPECT_EQ(dialog.builds, 0);
}

TEST(PreloadedSources, AnItemWithoutSourceOrASourceWithoutItemIsAPointerError) {
    CHaldorDlg dialog;
    EXPECT_EQ(dialog.RefreshItemScenes(nullptr, FALSE), E_POINTER);
    EXPECT_EQ(RefreshScenesOfItems(nullptr), E_POINTER);
}

TEST(PreloadedSources, FindingAnEntryGivesTheSourceStateAndItsPage) {
    CHaldorDlg dialog;
    ComPtr<CVideoSource> source;
    ASSERT_EQ(CreateVideoSource(source), S_OK);
    source->type = SOURCE_KIND_MEDIA_FILE;
    source->item = u"C:\\feeds\\studio.zhs";
    source->sharedState = 3;
    BYTE state = 0;
    CString page;
    EXPECT_FALSE(FindPreloadedEntry(dialog, *source, state, page));

    PreloadedSourceEntry entry;
    entry.externalSource.events.resize(1);
    entry.externalSource.events[0].nosignal = u"wait.html";
    dialog.m_preloadedSources.emplace(CString(u"obj-extsrc-c:\\feeds\\studio.zhs"),
                                      std::move(entry));
    EXPECT_TRUE(FindPreloadedEntry(dialog, *source, state, page));
    EXPECT_EQ(state, 3);
    EXPECT_EQ(page, CString(u"wait.html"));
}

}  // namespace
