#include "outputs/streaming_writer_cb.h"

#include <gtest/gtest.h>

#include <climits>

#include "app/main_dialog.h"
#include "control/events/app_event_queue.h"
#include "control/events/shell_page_test_support.h"
#include "platform/com/com_ptr.h"

namespace {

TEST(StreamingWriterCBTest, AnswersTheWriterInterfaceAndPassesTheWritersValuesThrough) {
    AppEventQueue eventQueue(nullptr);
    ComPtr<CZorvicStreamingWriterCB> callback(new CZorvicStreamingWriterCB(u"stream1", eventQueue));
    EXPECT_EQ(callback->ChannelName(), u"stream1");
    EXPECT_EQ(&callback->EventQueue(), &eventQueue);
    ComPtr<IJXMultiWriterCB> writerFace;
    ASSERT_EQ(callback->QueryInterface(uuidof<IJXMultiWriterCB>(),
                                       reinterpret_cast<void**>(writerFace.GetAddressOf())),
              S_OK);

    const struct {
        LONG stream;
        LONGLONG timestamp;
        LONG flags;
    } cases[] = {
        {0, 0, 0},
        {1, 123456789012345LL, 0x10003},
        {-1, -5, -1},
        {7, LLONG_MAX, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writerFace->AdjustTimestamp(c.stream, c.timestamp), c.timestamp) << c.stream;
        EXPECT_EQ(writerFace->AdjustFlags(c.stream, c.flags), c.flags) << c.stream;
    }
    // The notifications without a listener change nothing.
    writerFace->OnWriterState(2);
    writerFace->OnStreamEnd(0);
    writerFace->OnFlush();
    EXPECT_EQ(callback->ChannelName(), u"stream1");
}

// The writer's reports as the shell page hears them.
class WriterReportsTest : public ::testing::Test {
protected:
    void SetUp() override { dialog.m_appEventQueue.SetPageHost(&page); }
    void TearDown() override { dialog.m_appEventQueue.SetPageHost(nullptr); }

    CHaldorDlg dialog;
    RecordingShellPage page;
    ComPtr<CZorvicStreamingWriterCB> callback{
        new CZorvicStreamingWriterCB(u"stream1", dialog.m_appEventQueue)};
};

TEST_F(WriterReportsTest, ANewFileKeepsTheWholeAndSplitFlagsAndSetsBitOne) {
    const struct {
        LONG flags;
        const char16_t* script;
    } cases[] = {
        {-1, u"AppOnNewFile('a.mp4', 65539, 5, 'stream1');"},
        {0, u"AppOnNewFile('a.mp4', 2, 5, 'stream1');"},
        {1, u"AppOnNewFile('a.mp4', 3, 5, 'stream1');"},
        {0x10000, u"AppOnNewFile('a.mp4', 65538, 5, 'stream1');"},
        {0x7FFEFFFE, u"AppOnNewFile('a.mp4', 2, 5, 'stream1');"},
    };
    for (const auto& c : cases) {
        page.scripts.clear();
        EXPECT_EQ(callback->OnNewFile(u"a.mp4", c.flags, 5), S_OK);
        EXPECT_EQ(page.scripts, std::vector<std::u16string>{c.script}) << c.flags;
    }
}

TEST_F(WriterReportsTest, StreamEventsAreNamedByCategoryChannelAndTarget) {
    EXPECT_EQ(callback->OnStreamEvent(nullptr, u"connection", u"bandwidthusage", u"900"), S_OK);
    EXPECT_EQ(callback->OnStreamEvent(u"backup", u"connection", u"gopdrop", u"3"), S_OK);
    EXPECT_EQ(callback->OnStreamEvent(u"backup", u"connection", u"connected", u""), S_OK);
    EXPECT_EQ(callback->OnDiskWriteFailure(0x80070070), S_OK);
    const std::vector<std::u16string> expected = {
        u"AppOnBandwidthUsage('stream1', '', '900');",
        u"AppOnEvent('streaming:rtmp:connection:stream1', 'bandwidthusage', '900');",
        u"AppOnEvent('OnStrmGopFramesDrop:stream1', 'backup', '3');",
        u"AppOnEvent('streaming:rtmp:connection:stream1:backup', 'gopdrop', '3');",
        u"AppOnEvent('streaming:rtmp:connection:stream1:backup', 'connected', '');",
        u"AppOnEvent('streaming:rtmp:diskwritefailure:stream1', '2147942512', '');",
    };
    EXPECT_EQ(page.scripts, expected);
}

TEST_F(WriterReportsTest, TextsAServerChoosesReachThePageEscaped) {
    EXPECT_EQ(callback->OnCommandReceived(u"it's", u"two\nlines \\ and '"), S_OK);
    EXPECT_EQ(callback->OnStreamEvent(u"x');alert(1);//", u"connection", u"e", u"v"), S_OK);
    ASSERT_EQ(page.scripts.size(), 2u);
    EXPECT_EQ(page.scripts[0],
              u"AppOnRTMPCmdRecv('stream1', 'it\\'s', 'two\\nlines \\\\ and \\'');");
    EXPECT_EQ(page.scripts[1],
              u"AppOnEvent('streaming:rtmp:connection:stream1:x\\');alert(1);//', 'e', 'v');");
}

}  // namespace
