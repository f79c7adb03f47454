#include "outputs/stream_pending_calls.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/main_dialog.h"

namespace {

std::vector<CString> Channels(const CHaldorDlg& dialog) {
    std::vector<CString> channels;
    for (const auto& [channel, output] : dialog.m_outputs) {
        channels.push_back(channel);
    }
    return channels;
}

TEST(StopStreamTest, AChannelStopsItsOwnOutputAndNoneStopsEveryOutput) {
    CHaldorDlg dialog;
    for (const char16_t* channel : {u"1", u"2", u"3"}) {
        OutputEntry output;
        output.channelName = channel;
        dialog.m_outputs.emplace(output.channelName, output);
    }
    EXPECT_EQ(StopStream(dialog, u"2"), S_OK);
    EXPECT_EQ(Channels(dialog), (std::vector<CString>{u"1", u"3"}));
    EXPECT_EQ(StopStream(dialog, u"9"), S_OK);
    EXPECT_EQ(Channels(dialog).size(), 2u);
    EXPECT_EQ(StopStream(dialog, nullptr), S_OK);
    EXPECT_TRUE(dialog.m_outputs.empty());
}

}  // namespace
