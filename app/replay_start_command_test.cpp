#include "app/replay_start_command.h"

#include <gtest/gtest.h>

#include "common/xml/xml_parser2.h"
#include "platform/text/convert.h"

namespace {

TEST(ReplayStartCommandTest, DueOnceTheDelayIsReached) {
    constexpr INT64 kThreeSeconds = 30000000;  // 100 ns
    const struct {
        ULONGLONG now;
        bool due;
    } cases[] = {{1000, false}, {3999, false}, {4000, true}, {4200, true}, {999, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsReplayStartDue(1000, kThreeSeconds, c.now), c.due) << c.now;
    }
    EXPECT_TRUE(IsReplayStartDue(1000, 0, 1000));  // no delay: at once
}

TEST(ReplayStartCommandTest, TheCommandNamesTheChannelAndEnablesTheSchedule) {
    const CString text = BuildReplayStartCommand(u"Replay \"A\" & B");
    CJXXMLParser2 document;
    ASSERT_EQ(document.LoadXml(text.GetString()), S_OK) << Utf16ToUtf8(text.GetString());
    EXPECT_EQ(document.GetValueString(u"name", u"?"), u"Replay \"A\" & B");
    EXPECT_EQ(document.GetValueString(u"cmd\\name", u"?"), u"StreamSchedule");
    EXPECT_EQ(document.GetValueString(u"cmd\\enable", u"?"), u"1");
    EXPECT_EQ(document.CountElements(u"cmd"), 1u);
}

}  // namespace
