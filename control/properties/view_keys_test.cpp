// The output size and view keys on a dialog with views that have no windows yet: what each key
// stores and answers. Views made and shown in windows are view_windows_test.cpp's subject.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

class ViewKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (INT number = 0; number < 2; ++number) {
            std::unique_ptr<CHaldorView> view;
            ASSERT_EQ(CreateHaldorView(view), S_OK);
            view->Bind(&dialog, number);
            dialog.m_views.push_back(std::move(view));
        }
    }

    HRESULT Write(const CString& key, const CString& value, UINT level = kTrustFull) {
        CString text = value;
        return dialog.DispatchProperty(key, text, false, level);
    }
    CString Read(const CString& key, UINT level = kTrustFull) {
        CString value;
        const HRESULT hr = dialog.DispatchProperty(key, value, true, level);
        if (FAILED(hr)) {
            value.Format(u"failed 0x%08X", static_cast<unsigned>(hr));
        }
        return value;
    }
    CHaldorView& View(std::size_t number) { return *dialog.m_views[number]; }

    CHaldorDlg dialog;
};

TEST_F(ViewKeysTest, ViewportAndClientSizesClearEachOtherAsTheViewIsLaidOut) {
    struct Step {
        const char16_t* key;
        const char16_t* value;
        const char16_t* viewport;
        const char16_t* client;
        BOOL fit;
    };
    const Step steps[] = {
        {u"client", u"1280,720", u"0,0", u"1280,720", 1},
        // A fitting layout takes the preview's size from the client size.
        {u"viewport", u"640,360", u"640,360", u"1280,720", 0},
        {u"viewport", u"0,720", u"0,0", u"0,0", 0},
        {u"client", u"800,600", u"0,0", u"800,600", 1},
        {u"client", u"1280,0", u"0,0", u"0,0", 0},
        {u"viewport:1", u"320,180", u"320,180", u"0,0", 0},
        {u"client:1", u"1280,0", u"0,0", u"0,0", 0},
    };
    for (const Step& step : steps) {
        const CString key(step.key);
        SCOPED_TRACE(std::string(key.str().begin(), key.str().end()));
        const CString suffix = key.Find(u':') < 0 ? CString() : key.Mid(key.Find(u':'));
        ASSERT_EQ(Write(key, step.value), S_OK);
        EXPECT_EQ(Read(u"client" + suffix), CString(step.client));
        EXPECT_EQ(View(suffix.IsEmpty() ? 0 : 1).m_fit, step.fit);
        if (!step.fit) {
            EXPECT_EQ(Read(u"viewport" + suffix), CString(step.viewport));
        }
    }
}

TEST_F(ViewKeysTest, APairWithoutACommaAndAViewOutOfRangeAreRefused) {
    for (const char16_t* key : {u"resolution", u"viewport", u"client:1"}) {
        EXPECT_EQ(Write(key, u"1280"), E_INVALIDARG);
    }
    for (const char16_t* key :
         {u"viewport:2", u"viewport:-1", u"enableview:2", u"showbottompanel:5", u"viewlayout:2",
          u"viewlayout:-1", u"viewsplitscene:2", u"viewitemselected:7", u"viewcomposition:2"}) {
        EXPECT_EQ(Read(key), CString(u"failed 0x80070057")) << std::string(key, key + 12);
    }
    EXPECT_EQ(Read(u"viewlayout:x"), CString(u"1"));  // no number: view 0
}

TEST_F(ViewKeysTest, TheOutputSizeIsKeptToWhatTheOutputsCanMake) {
    struct Case {
        const char16_t* written;
        const char16_t* read;
    };
    const Case cases[] = {
        {u"1280,720", u"1280,720"}, {u"0,720", u"80,720"},          {u"-5,-5", u"80,60"},
        {u"100000,9", u"16384,60"}, {u"1920 ,1080x", u"1920,1080"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Write(u"resolution", c.written), S_OK);
        EXPECT_EQ(Read(u"resolution", 0), CString(c.read));
    }
}

TEST_F(ViewKeysTest, TheViewCountTakesOneTo256AndReleasesTheViewsBeyondIt) {
    for (const char16_t* count : {u"0", u"257", u"-1", u"many"}) {
        EXPECT_EQ(Write(u"viewscount", count), E_INVALIDARG);
    }
    CHaldorView* programView = &View(0);
    ASSERT_EQ(Write(u"viewscount", u"1"), S_OK);
    EXPECT_EQ(Read(u"viewscount"), CString(u"1"));
    EXPECT_EQ(&View(0), programView);
    ASSERT_EQ(Write(u"viewscount", u"256"), S_OK);
    EXPECT_EQ(dialog.m_views.size(), 256u);
    ASSERT_EQ(Write(u"viewscount", u"3"), S_OK);
    ASSERT_EQ(dialog.m_views.size(), 3u);
    for (INT number = 0; number < 3; ++number) {
        EXPECT_EQ(View(number).m_owner, &dialog);
        EXPECT_EQ(View(number).m_number, number);
        EXPECT_EQ(View(number).m_secondary, number != 0 ? 1 : 0);
    }
}

// The render thread walks the views under the render lock every frame; a count that grows or
// shrinks them changes the list only under that lock (the sanitizer build of this test sees it).
TEST_F(ViewKeysTest, TheViewCountChangesWhileTheRenderThreadWalksTheViews) {
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        while (!done) {
            CAutoLock lock(&dialog.m_renderLock);
            for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
                EXPECT_NE(view.get(), nullptr);
            }
        }
    });
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(Write(u"viewscount", round % 2 == 0 ? u"9" : u"1"), S_OK);
    }
    done = true;
    renderer.join();
    EXPECT_EQ(dialog.m_views.size(), 1u);
}

TEST_F(ViewKeysTest, AViewsBottomPanelFlagsAreStoredFromViewOne) {
    EXPECT_EQ(Read(u"viewhtml:0"), CString(u"failed 0x80070057"));
    EXPECT_EQ(Write(u"viewhtml:0", u"1"), E_INVALIDARG);
    EXPECT_EQ(Read(u"viewhtml:1"), CString());
    // Without the dialog's window the view is not made anew.
    CHaldorView* view = &View(1);
    ASSERT_EQ(Write(u"viewhtml:1", u"3"), S_OK);
    EXPECT_EQ(Read(u"viewhtml:1"), CString(u"3"));
    EXPECT_EQ(&View(1), view);
    ASSERT_EQ(Write(u"viewhtml:9", u"1"), S_OK);
    EXPECT_EQ(Read(u"viewhtml:9"), CString(u"1"));
    ASSERT_EQ(Write(u"viewhtml:1", u""), S_OK);
    EXPECT_EQ(Read(u"viewhtml:1"), CString());
}

TEST_F(ViewKeysTest, TheSplitSceneIsReadAndWrittenInTheSceneTextForm) {
    struct Case {
        const char16_t* written;
        HRESULT result;
        const char16_t* read;
    };
    const Case cases[] = {
        {u"iNews", S_OK, u"iNews"}, {u"3", S_OK, u"3"},          {u"-2", E_INVALIDARG, u"3"},
        {u"-1", S_OK, u"-1"},       {u"x", E_INVALIDARG, u"-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Write(u"viewsplitscene:0", c.written), c.result);
        EXPECT_EQ(Read(u"viewsplitscene:0"), CString(c.read));
    }
    EXPECT_EQ(View(0).m_splitSceneRef.number, SceneRef::kNone);
}

TEST_F(ViewKeysTest, TheSelectionAndTheHighlightAreReadAsItemIds) {
    CVideoDlg& window = *View(0).m_videoDlg;
    EXPECT_EQ(Read(u"viewitemselected:0", 0), CString(u"failed 0x80070490"));
    EXPECT_EQ(Read(u"viewitemhighlighted:0", 0), CString(u"failed 0x80070490"));
    ComPtr<CVideoItem> first;
    ComPtr<CVideoItem> second;
    ASSERT_EQ(CreateVideoItem(first), S_OK);
    ASSERT_EQ(CreateVideoItem(second), S_OK);
    first->id = GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    second->id = GUID{0xA, 0xB, 0xC, {0xD, 0xE, 0xF, 0, 1, 2, 3, 4}};
    CString firstId;
    CString secondId;
    GuidToString(firstId, first->id);
    GuidToString(secondId, second->id);
    window.m_selection = {second, nullptr, first};
    window.m_highlightedItem = first;
    EXPECT_EQ(Read(u"viewitemselected:0", 0), secondId + u"," + firstId);
    EXPECT_EQ(Read(u"viewitemhighlighted:0", 0), firstId);
    EXPECT_EQ(Write(u"viewitemselected:0", firstId), E_NOTIMPL);
    EXPECT_EQ(Write(u"viewitemhighlighted:0", firstId, 254), E_ACCESSDENIED);
    window.m_selection.clear();
    window.m_highlightedItem.Reset();
}

TEST_F(ViewKeysTest, TheViewSettingsReadBackWhatWasWritten) {
    struct Case {
        const char16_t* key;
        const char16_t* written;
        const char16_t* read;
    };
    const Case cases[] = {
        {u"enhancescalingvp:1", u"5", u"1"},  {u"preview", u"<target />", u"<target />"},
        {u"previewconfig:1", u"a=1", u"a=1"}, {u"enableview:1", u"1", u"1"},
        {u"displayview", u"0", u"0"},         {u"viewcomposition:1", u"0", u"0"},
        {u"viewlayout:1", u"2", u"2"},        {u"viewlayoutpresets:0", u"0", u"0"},
        {u"viewrendermode:1", u"-3", u"-3"},  {u"viewhotkeys", u"0", u"0"},
        {u"showbottompanel:1", u"1", u"1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Write(c.key, c.written), S_OK) << std::string(c.key, c.key + 8);
        EXPECT_EQ(Read(c.key), CString(c.read));
    }
    EXPECT_EQ(View(1).m_panelShown, 1);
    EXPECT_EQ(View(1).m_layoutMode, 2u);
    EXPECT_EQ(dialog.m_settings.m_viewHotKeys, 0u);
}

TEST_F(ViewKeysTest, AViewShotNeedsAViewWithAPictureAndCannotBeWritten) {
    EXPECT_EQ(Read(u"viewshot:0", 0), CString(u"failed 0x80070057"));  // no workspace yet
    EXPECT_EQ(Read(u"viewshot:5", 0), CString(u"failed 0x80070057"));
    EXPECT_EQ(Write(u"viewshot:0", u"x"), E_NOTIMPL);
    EXPECT_EQ(Write(u"viewshot:0", u"x", 254), E_ACCESSDENIED);
    EXPECT_EQ(Read(u"viewfoo"), CString(u"failed 0x80004001"));
    EXPECT_EQ(Write(u"viewfoo", u"1", 10), E_ACCESSDENIED);
}

}  // namespace
