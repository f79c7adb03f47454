#include "outputs/streaming_writer_cb.h"

#include <gtest/gtest.h>

#include <climits>

#include "control/events/app_event_queue.h"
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

}  // namespace
