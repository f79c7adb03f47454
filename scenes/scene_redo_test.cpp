#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "control/events/shell_page_test_support.h"
#include "control/properties/property_call.h"
#include "items/video_item.h"
#include "outputs/output_entry.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/task_mem.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/text/convert.h"
#include "scenes/effect_list_shaders.h"
#include "scenes/render_thread_test_support.h"
#include "scenes/render_view_test_support.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"
#include "scenes/view_transition.h"

namespace {

// A dialog that keeps the output commands and the global script statements it sends.
class RedoWatchingDialog : public CHaldorDlg {
public:
    HRESULT ChangeStream(const CString& document, INT map) override {
        EXPECT_EQ(map, 0);
        commands.push_back(document.str());
        return E_FAIL;  // a failing command is ignored
    }
    void BroadcastToGlobalScripts(const WCHAR* statement) override {
        statements.push_back(statement);
    }
    std::vector<std::u16string> commands;
    std::vector<std::u16string> statements;
};

constexpr LONGLONG kLastDue = 5'000'000;

// View 0 of a dialog with the render stand-in and the "fade" effect shows a scene of one item;
// a recording ("rec") and a stream ("live") run, and the picture of view 0's last scene load is
// kept.
class SceneRedoTest : public testing::Test {
protected:
    void SetUp() override {
        render_thread_testing::AttachEngine(dialog);
        dialog.m_appEventQueue.SetPageHost(&page);
        render_thread_testing::RegisterFadeTransition(dialog);
        dialog.m_settings.m_currentTransition = u"fade";
        render_thread_testing::AddView(dialog).m_enabled = 1;

        ComPtr<CVideoPlaceConfig> scene;
        ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        scene->SetOwnerDialog(&dialog);
        ComPtr<CVideoItem> item;
        ASSERT_EQ(CreateVideoItem(item), S_OK);
        scene->items.push_back(item);
        item->SetSceneConfig(scene.Get());
        dialog.presentation.placements.push_back(scene);
        dialog.m_views[0]->m_currentSceneRef = SceneRef(0);
        ASSERT_EQ(dialog.LoadSceneInView(0, 0, nullptr, 0), S_OK);

        dialog.m_outputs[u"rec"].writer.file = u"/media/rec.mp4";
        dialog.m_outputs[u"live"];
        dialog.m_videoThread->m_lastDue = kLastDue;
        KeepPicture();
        dialog.commands.clear();
        dialog.statements.clear();
    }
    void TearDown() override {
        dialog.m_outputs.clear();
        dialog.presentation.placements.clear();
        dialog.m_appEventQueue.SetPageHost(nullptr);
        render_thread_testing::ReleaseEngine(dialog);
    }

    // A 4 x 4 picture as a grab of view 0 gives one.
    void KeepPicture() {
        constexpr int kSide = 4;
        const std::size_t size = sizeof(BITMAPINFOHEADER) + kSide * kSide * 4;
        BYTE* block = static_cast<BYTE*>(CoTaskMemAlloc(size));
        ASSERT_NE(block, nullptr);
        std::memset(block, 0x80, size);
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = kSide;
        header.biHeight = kSide;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biSizeImage = kSide * kSide * 4;
        std::memcpy(block, &header, sizeof header);
        dialog.m_recoveryFrame.reset(block);
    }

    LONGLONG Now() {
        LONGLONG now = 0;
        dialog.m_videoThread->m_clock->GetTime(&now);
        return now;
    }
    CViewTransition& Transition() { return *dialog.m_views[0]->m_transition; }

    // The one command the recording got, with its time.
    void ExpectRecordingStampedAt(LONGLONG time) {
        ASSERT_EQ(dialog.commands.size(), 1u) << "only the output that writes a file";
        const std::u16string& command = dialog.commands[0];
        EXPECT_NE(command.find(u"name=\"rec\""), std::u16string::npos) << Utf16ToUtf8(command);
        EXPECT_NE(command.find(u"<cmd name=\"EncodeRecoveryFrame\" event=\"redo\" timestamp=\"" +
                               Utf8ToUtf16(std::to_string(time)) + u"\""),
                  std::u16string::npos)
            << Utf16ToUtf8(command);
    }

    haldor::ManualClock clock{1000};
    RecordingShellPage page;
    RedoWatchingDialog dialog;
};

TEST_F(SceneRedoTest, WithoutAKeptPictureNothingHappens) {
    dialog.m_recoveryFrame.reset();
    for (const WCHAR* command : {u"redoscene", u"redosceneprepare"}) {
        EXPECT_EQ(dialog.CallFunction(command, nullptr, kTrustScenes), S_FALSE);
    }
    EXPECT_TRUE(dialog.commands.empty());
    EXPECT_TRUE(dialog.statements.empty());
    EXPECT_EQ(Transition().m_startTime, 0);
}

TEST_F(SceneRedoTest, RedoStampsTheRecordingsAndStartsAHundredMillisecondsAhead) {
    const LONGLONG now = Now();
    ASSERT_EQ(dialog.CallFunction(u"tr:t1|redoscene", nullptr, kTrustScenes), S_OK);
    ExpectRecordingStampedAt(kLastDue + 1'000'001);
    EXPECT_EQ(Transition().m_startTime, now + 1'000'000);
    EXPECT_EQ(Transition().m_callerToken, u"t1");
    EXPECT_EQ(dialog.statements, std::vector<std::u16string>{u"OnSceneRedo(0, '0');"});
}

TEST_F(SceneRedoTest, APreparedRedoStartsAtTheNextFrame) {
    ASSERT_EQ(dialog.CallFunction(u"redosceneprepare", nullptr, kTrustScenes), S_OK);
    EXPECT_TRUE(dialog.commands.empty());
    EXPECT_FALSE(Transition().m_objectText.IsEmpty()) << "the kept picture is shown";
    EXPECT_EQ(Transition().m_startTime, 0);

    const LONGLONG now = Now();
    ASSERT_EQ(dialog.CallFunction(u"redoscenefinish", nullptr, kTrustScenes), S_OK);
    ExpectRecordingStampedAt(kLastDue + 1);
    EXPECT_EQ(Transition().m_startTime, now);
    EXPECT_EQ(dialog.statements.size(), 1u);
}

// Finishing without a prepared redo still stamps, answers the token and tells the scripts; a
// scene named by id is written escaped into the script text.
TEST_F(SceneRedoTest, FinishingWithoutPreparingStampsAndEscapesTheSceneId) {
    ComPtr<CVideoPlaceConfig> internal;
    ASSERT_EQ(CreateVideoPlaceConfig(internal), S_OK);
    dialog.presentation.internalScenes.emplace(CString(u"a');x('"), internal);
    dialog.m_views[0]->m_currentSceneRef = SceneRef(CString(u"a');x('"));
    ASSERT_EQ(dialog.LoadSceneInView(0, 0, nullptr, 0), S_OK);
    KeepPicture();
    dialog.commands.clear();
    dialog.statements.clear();
    page.scripts.clear();

    ASSERT_EQ(dialog.CallFunction(u"tr:t2|redoscenefinish", nullptr, kTrustScenes), S_OK);
    ExpectRecordingStampedAt(kLastDue + 1);
    ASSERT_EQ(dialog.statements.size(), 1u);
    EXPECT_EQ(dialog.statements[0], u"OnSceneRedo(0, 'ia\\');x(\\'');");
    EXPECT_EQ(Transition().m_startTime, 0) << "nothing to run: it finished at once";
    bool echoed = false;
    for (const std::u16string& script : page.scripts) {
        echoed |= script.find(u"OnTransitionDone") != std::u16string::npos &&
                  script.find(u"tr:t2") != std::u16string::npos;
    }
    EXPECT_TRUE(echoed);
    dialog.presentation.internalScenes.clear();
}

TEST_F(SceneRedoTest, AnEffectThatCannotBeSelectedStampsNothing) {
    dialog.m_settings.m_currentTransition = u"nosuchtransition";
    EXPECT_TRUE(FAILED(dialog.CallFunction(u"redoscene", nullptr, kTrustScenes)));
    EXPECT_TRUE(dialog.commands.empty());
    EXPECT_TRUE(dialog.statements.empty());
}

}  // namespace
