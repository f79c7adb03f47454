#include "scenes/view_transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialog_messages.h"
#include "platform/clock/clock_testing.h"
#include "scenes/render_thread_test_support.h"

#include "scenes/effect_list_shaders.h"
#include "scenes/scene_config.h"

namespace {

using render_testing::RenderEngineHooks;
using render_thread_testing::PostTarget;

constexpr LONGLONG kSecond = 10000000;

// The page scripts the notification queue runs.
class RecordingPage : public ShellPageHost {
public:
    bool IsPageReady(const CString&) override { return true; }
    HRESULT RunScript(const CString&, const CString& script) override {
        scripts.push_back(script.str());
        return S_OK;
    }
    // The "OnTransitionDone" scripts, and forgets them all.
    std::vector<std::u16string> TakeTransitionDone() {
        std::vector<std::u16string> done;
        for (const std::u16string& script : scripts) {
            if (script.find(u"'OnTransitionDone'") != std::u16string::npos) {
                done.push_back(script);
            }
        }
        scripts.clear();
        return done;
    }
    std::vector<std::u16string> scripts;
};

std::u16string DoneScript(const char16_t* token) {
    return u"AppOnEvent('OnTransitionDone', 'view:0,tr:" + std::u16string(token) + u"', '');";
}

class ViewTransitionTest : public ::testing::Test {
protected:
    ViewTransitionTest() {
        render_thread_testing::AttachEngine(dialog);
        dialog.m_appEventQueue.SetPageHost(&page);
        render_thread_testing::RegisterFadeTransition(dialog);
        dialog.m_settings.m_outputWidth = 64;
        dialog.m_settings.m_outputHeight = 36;
    }
    ~ViewTransitionTest() override {
        dialog.m_appEventQueue.SetPageHost(nullptr);
        render_thread_testing::ReleaseEngine(dialog);
    }

    RenderEngineHooks Hooks() { return *RenderEngineHooks::Of(dialog.GetRenderEngine().Get()); }
    LONGLONG Now() {
        REFERENCE_TIME now = 0;
        dialog.m_videoThread->m_clock->GetTime(&now);
        return now;
    }
    void ComposeAt(LONGLONG time) { dialog.m_videoThread->ComposeFrame(time, time); }
    // A "fade" of `timeMs` over the view's back buffer, begun now with `token`.
    void BeginFade(INT timeMs, const WCHAR* token) {
        ASSERT_EQ(transition.SetTransition(u"fade"), S_OK);
        ASSERT_EQ(transition.SelectEffectShader(), S_OK);
        transition.m_timeMs = timeMs;
        ASSERT_EQ(transition.Prepare(nullptr, nullptr), S_OK);
        ASSERT_EQ(transition.Begin(token, 0), S_OK);
    }

    // Start times are taken from the clock: it stands still unless a test moves it.
    haldor::ManualClock clock{1000};
    CHaldorDlg dialog;
    RecordingPage page;
    CHaldorView& view = render_thread_testing::AddView(dialog);
    CViewTransition& transition = *view.m_transition;
};

TEST_F(ViewTransitionTest, SetTransitionParsesTheIdAndCachesTheAnswer) {
    const struct {
        const char16_t* id;
        HRESULT result;
        INT kind;
    } cases[] = {
        {u"fade", S_OK, kTransitionShader},
        // While the view shows no scene media are not loaded.
        {u"stinger:C:\\clips\\wipe.mov*20000000", S_FALSE, kTransitionStinger},
        {u"luma:C:\\masks\\circle.png", S_FALSE, kTransitionLuma},
        {u"Fade", E_INVALIDARG, kTransitionNone},
        {u"", E_INVALIDARG, kTransitionNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id, c.id + std::char_traits<char16_t>::length(c.id)));
        EXPECT_EQ(transition.SetTransition(c.id), c.result);
        EXPECT_EQ(transition.m_kind, c.kind);
    }
    EXPECT_EQ(transition.SetTransition(nullptr), E_FAIL);

    ASSERT_EQ(transition.SetTransition(u"fade"), S_OK);
    dialog.m_transitionsList.entries.clear();
    EXPECT_EQ(transition.SetTransition(u"fade"), S_OK);  // the same id is not parsed again
}

TEST_F(ViewTransitionTest, SettingTheTransitionForAllViewsKeepsOnlyAnAcceptedId) {
    EXPECT_EQ(dialog.SetTransitionForAllViews(u"fade"), S_OK);
    EXPECT_EQ(dialog.m_settings.m_currentTransition, u"fade");
    EXPECT_EQ(dialog.SetTransitionForAllViews(u"nosuch"), E_INVALIDARG);
    EXPECT_EQ(dialog.m_settings.m_currentTransition, u"");
}

TEST_F(ViewTransitionTest, TheEffectShaderIsTheListsObject) {
    ASSERT_EQ(transition.SetTransition(u"fade"), S_OK);
    ASSERT_EQ(transition.SelectEffectShader(), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(transition.m_effectShader.Get()),
              dialog.m_transitionsList.entries[u"fade"].engine_object.Get());
    dialog.m_transitionsList.entries[u"fade"].engine_object.Reset();
    EXPECT_EQ(transition.SelectEffectShader(), E_FAIL);
    EXPECT_FALSE(transition.m_effectShader);
}

TEST_F(ViewTransitionTest, PrepareDescribesTheOldPicture) {
    // Over the view's back buffer.
    transition.m_timeMs = 300;
    ASSERT_EQ(transition.Prepare(nullptr, nullptr), S_OK);
    EXPECT_EQ(transition.m_duration, 3000000);
    EXPECT_EQ(Hooks().Journal().EntriesOf("CreateObject").back().arguments,
              "<object id=\"obj-transition-0\" type=\"backbuffer\">\r\n"
              "\t<bitmapinfoheader />\r\n"
              "\t<data value=\"workspace-0\" />\r\n"
              "</object>");
    EXPECT_EQ(transition.m_objectText,
              u"<object name=\"transition\" id=\"obj-transition-0\" pos=\"9\" "
              u"color=\"4294967295\" minfilter=\"1\" magfilter=\"1\">\r\n"
              u"\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n"
              u"</object>");

    // Over an old scene: its items object over black.
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    ASSERT_EQ(transition.Prepare(scene.Get(), nullptr), S_OK);
    EXPECT_EQ(transition.m_oldScene.Get(), scene.Get());
    EXPECT_EQ(Hooks().Value(u"obj-transition-0", u"bitmapinfoheader\\biWidth"), u"64");
    EXPECT_EQ(Hooks().Value(u"obj-transition-0", u"object 1\\id"),
              scene->GetObjectsEngineId().str());

    // Over a still picture given bottom-up or top-down: drawn top-down either way.
    for (const LONG height : {2, -2}) {
        SCOPED_TRACE(height);
        std::vector<BYTE> picture(sizeof(BITMAPINFOHEADER) + 2 * 2 * 4, 0x7F);
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(header);
        header.biWidth = 2;
        header.biHeight = height;
        header.biBitCount = 32;
        header.biSizeImage = 16;
        std::memcpy(picture.data(), &header, sizeof(header));
        ASSERT_EQ(transition.Prepare(nullptr, picture.data()), S_OK);
        std::string made;
        for (const JournalEntry& entry : Hooks().Journal().EntriesOf("CreateObject")) {
            if (entry.object.starts_with("obj-transition-pic-") && entry.result == S_OK) {
                made = entry.arguments;
            }
        }
        EXPECT_NE(made.find("type=\"bitmap\""), std::string::npos);
        EXPECT_NE(made.find("biHeight=\"-2\""), std::string::npos);
        EXPECT_TRUE(transition.m_pictureObject);
    }
    transition.Finish();
}

TEST_F(ViewTransitionTest, BeginWithoutAnOverlayFinishesAndAnswersTheTokenOnce) {
    Hooks().Failures().Add("CreateObject", E_FAIL, 1, "obj-transition-0");
    ASSERT_EQ(transition.SetTransition(u"fade"), S_OK);
    ASSERT_EQ(transition.Prepare(nullptr, nullptr), S_OK);
    EXPECT_TRUE(transition.m_objectText.IsEmpty());
    ASSERT_EQ(transition.Begin(u"t'1", 0), S_OK);
    EXPECT_EQ(page.TakeTransitionDone(),
              std::vector<std::u16string>{DoneScript(u"t\\'1")});  // escaped for the script
    EXPECT_EQ(transition.m_startTime, 0);
    transition.Finish();
    EXPECT_TRUE(page.TakeTransitionDone().empty());
}

TEST_F(ViewTransitionTest, EveryTokenIsAnsweredOnceAlsoWhenReplaced) {
    BeginFade(1000, u"first");
    EXPECT_TRUE(page.TakeTransitionDone().empty());
    BeginFade(1000, u"second");
    EXPECT_EQ(page.TakeTransitionDone(), std::vector<std::u16string>{DoneScript(u"first")});
    transition.Finish();
    EXPECT_EQ(page.TakeTransitionDone(), std::vector<std::u16string>{DoneScript(u"second")});
    transition.Finish();
    EXPECT_TRUE(page.TakeTransitionDone().empty());
}

TEST_F(ViewTransitionTest, TheRenderThreadAdvancesProgressAndPostsTheEndOnce) {
    PostTarget mainWindow;
    BeginFade(1000, u"tok");
    const LONGLONG start = transition.m_startTime;
    ASSERT_GT(start, 0);

    ComposeAt(start + kSecond / 2);
    EXPECT_FLOAT_EQ(transition.m_registers[3], 0.5f);
    EXPECT_GE(transition.m_registers[1], 0.0f);
    EXPECT_LE(transition.m_registers[1], 1.0f);
    EXPECT_EQ(transition.m_started, 1);
    EXPECT_NE(transition.m_objectText.Find(u"text=\"{pixshader-transition-fade}\""), -1);
    EXPECT_NE(transition.m_objectText.Find(u"regs=\"" + transition.FormatRegisters() + u"\""), -1);
    EXPECT_NE(transition.FormatRegisters().Find(u",5.000000000e-01|1,"), -1);

    // Over: without a window to post to (a failed post), then with one, then again.
    ComposeAt(start + kSecond + 1);
    EXPECT_EQ(transition.m_endPosted, 0);
    dialog.m_hWnd = mainWindow.hwnd;
    ComposeAt(start + kSecond + 2);
    ComposeAt(start + kSecond + 3);
    EXPECT_EQ(transition.m_endPosted, 1);
    EXPECT_EQ(mainWindow.Take(main_dialog_message::kViewTransitionEnd), std::vector<WPARAM>{0});

    dialog.OnViewTransitionDone(0);
    EXPECT_EQ(transition.m_startTime, 0);
    EXPECT_FALSE(transition.m_transitionObject);
    EXPECT_EQ(page.TakeTransitionDone(), std::vector<std::u16string>{DoneScript(u"tok")});
    dialog.OnViewTransitionDone(0);  // a stale message finishes nothing more
    EXPECT_TRUE(page.TakeTransitionDone().empty());
}

TEST_F(ViewTransitionTest, AFailedPostIsRetriedNextFrame) {
    HWND stale = nullptr;
    {
        PostTarget gone;
        stale = gone.hwnd;
    }
    PostTarget mainWindow;
    dialog.m_hWnd = stale;
    BeginFade(100, nullptr);
    ComposeAt(transition.m_startTime + kSecond);
    EXPECT_EQ(transition.m_endPosted, 0);
    dialog.m_hWnd = mainWindow.hwnd;
    ComposeAt(transition.m_startTime + kSecond);
    EXPECT_EQ(mainWindow.Take(main_dialog_message::kViewTransitionEnd), std::vector<WPARAM>{0});
}

TEST_F(ViewTransitionTest, AZeroTimeTransitionEndsWithoutDividingByZero) {
    PostTarget mainWindow;
    dialog.m_hWnd = mainWindow.hwnd;
    BeginFade(0, nullptr);
    ComposeAt(transition.m_startTime);
    EXPECT_EQ(transition.m_registers[3], 0.0f);
    EXPECT_TRUE(mainWindow.Take(main_dialog_message::kViewTransitionEnd).empty());
    ComposeAt(transition.m_startTime + 2);
    EXPECT_EQ(transition.m_registers[3], 2.0f);
    EXPECT_EQ(mainWindow.Take(main_dialog_message::kViewTransitionEnd), std::vector<WPARAM>{0});
}

// Items of the old and the new scene that fade with the transition.
class ItemFadeTest : public ViewTransitionTest {
protected:
    ComPtr<CVideoItem> AddItem(CVideoPlaceConfig& scene, bool exits, INT timeMs) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        item->owner = &dialog;
        item->scene = &scene;
        item->transitionid = u"fade";
        item->transitiontime = timeMs;
        (exits ? item->trscexit : item->trscenter) = 1;
        scene.items.push_back(item);
        return item;
    }
};

TEST_F(ItemFadeTest, ItemsFadeOutBeforeAndInAfterTheTransition) {
    ComPtr<CVideoPlaceConfig> oldScene;
    ComPtr<CVideoPlaceConfig> newScene;
    ASSERT_EQ(CreateVideoPlaceConfig(oldScene), S_OK);
    ASSERT_EQ(CreateVideoPlaceConfig(newScene), S_OK);
    const ComPtr<CVideoItem> leaving = AddItem(*oldScene, true, 500);
    const ComPtr<CVideoItem> arriving = AddItem(*newScene, false, 200);
    view.m_videoDlg->m_shownScene.Assign(newScene.Get(), 0);

    ASSERT_EQ(transition.SetTransition(u"fade"), S_OK);
    ASSERT_EQ(transition.SelectEffectShader(), S_OK);
    transition.m_timeMs = 1000;
    ASSERT_EQ(transition.Prepare(oldScene.Get(), nullptr), S_OK);
    const LONGLONG before = Now();
    ASSERT_EQ(transition.Begin(nullptr, 0), S_OK);
    const LONGLONG start = transition.m_startTime;
    // The leaving item's 500 ms come first.
    EXPECT_EQ(start, std::max<LONGLONG>(before, 1) + 5000000);
    EXPECT_EQ(dialog.m_animatedItems, (std::vector<ComPtr<CVideoItem>>{leaving, arriving}));
    EXPECT_EQ(leaving->fadeEnd, start + kSecond);
    EXPECT_EQ(arriving->fadeStart, start + kSecond);
    EXPECT_EQ(leaving->transitionRegisters.rows[0][3], 0.0f);
    EXPECT_EQ(arriving->transitionRegisters.rows[0][3], 1.0f);

    ComposeAt(start - 2500000);  // half way through the leaving item's fade
    EXPECT_FLOAT_EQ(leaving->fadeValue, 0.5f);
    EXPECT_FLOAT_EQ(leaving->transitionRegisters.rows[0][3], 0.5f);
    EXPECT_EQ(arriving->fadeValue, 0.0f);  // not begun: clamped

    ComposeAt(start + kSecond / 2);
    EXPECT_EQ(leaving->fadeValue, 0.0f);  // clamped, but it runs to its end time
    EXPECT_EQ(leaving->itemTransitionRunning, 1);

    ComposeAt(start + kSecond);
    EXPECT_EQ(leaving->itemTransitionRunning, 0);
    EXPECT_EQ(dialog.m_animatedItems, std::vector<ComPtr<CVideoItem>>{arriving});

    ComposeAt(start + kSecond + 1000000);
    EXPECT_FLOAT_EQ(arriving->fadeValue, 0.5f);
    ComposeAt(start + kSecond + 2000000);  // reaching 1 ends a fade without an end time
    EXPECT_EQ(arriving->fadeValue, 1.0f);
    EXPECT_EQ(arriving->itemTransitionRunning, 0);
    EXPECT_TRUE(dialog.m_animatedItems.empty());

    transition.Finish();
    view.m_videoDlg->m_shownScene.Assign(nullptr, 0);
    oldScene->items.clear();
    newScene->items.clear();
}

}  // namespace
