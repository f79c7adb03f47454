#include "app/startup_pairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/display_adapters.h"

namespace {

// Records the error-log calls in the order they come.
class RecordingErrorLog : public StartupErrorLogControl {
public:
    void SetLogOutputFile(const CString& name) override { calls.push_back(u"file " + name.str()); }
    void SetDebugOutput(bool on) override { calls.push_back(on ? u"debug on" : u"debug off"); }

    std::vector<std::u16string> calls;
};

constexpr char16_t kStudioPath[] = u"PCI\\VEN_10DE&DEV_2484\\4&1";

class StartupPairsTest : public ::testing::Test {
protected:
    void SetUp() override {
        haldor::ui::testing::SetDisplayAdapters(
            {{u"Studio GPU", 0x100000d41, kStudioPath}, {u"Other", 77, u"PCI\\B"}});
    }
    void TearDown() override { haldor::ui::testing::ResetDisplayAdapters(); }

    RecordingErrorLog log_;
};

TEST_F(StartupPairsTest, MixerAdapterIsNamedByInstancePathOrDecimalId) {
    const struct {
        std::u16string value;
        LONGLONG luid;
        const char16_t* text;
    } cases[] = {
        {kStudioPath, 0x100000d41, u"4294970689"},
        {u"4294970689", 0x100000d41, u"4294970689"},
        {u"PCI\\B", 77, u"77"},
        {u"77", 77, u"77"},
        {u"77 and more", 77, u"77"},
        {u"pci\\b", 0, u"0"},
        {u"PCI\\VEN_1002&DEV_73BF\\1&2", 0, u"0"},
        {u"78", 0, u"0"},
        {u"", 0, u"0"},
    };
    for (const auto& c : cases) {
        StartupOptions options;
        options.propertyPairs = {{u"mixeradapter", c.value}};
        ProcessStartupPropertyPairs(&options, log_);
        const std::string value(c.value.begin(), c.value.end());
        EXPECT_EQ(options.chosenAdapterLuid, c.luid) << value;
        ASSERT_EQ(options.propertyPairs.size(), 1u);
        EXPECT_EQ(options.propertyPairs[0].key, u"mixeradapter");
        EXPECT_EQ(options.propertyPairs[0].value, c.text) << value;
    }
    EXPECT_TRUE(log_.calls.empty());
}

TEST_F(StartupPairsTest, WithoutAdaptersEveryMixerAdapterBecomesZero) {
    haldor::ui::testing::SetDisplayAdapters({});
    StartupOptions options;
    options.chosenAdapterLuid = 5;
    options.propertyPairs = {{u"mixeradapter", u"77"}};
    ProcessStartupPropertyPairs(&options, log_);
    EXPECT_EQ(options.chosenAdapterLuid, 0);
    EXPECT_EQ(options.propertyPairs[0].value, u"0");
}

TEST_F(StartupPairsTest, LogPairsActInOrderAndLeaveTheListWhileOthersStay) {
    StartupOptions options;
    options.propertyPairs = {{u"viewscount", u"3"},
                             {u"global:logenable", u"0"},
                             {u"mixeradapter", u"PCI\\B"},
                             {u"global:logoutput", u"haldor-%DATE.log"},
                             {u"Global:LogEnable", u"1"},
                             {u"global:logenable", u"2"},
                             {u"mixeradapter", u"4294970689"},
                             {u"last", u""}};
    ProcessStartupPropertyPairs(&options, log_);

    EXPECT_EQ(log_.calls,
              (std::vector<std::u16string>{u"debug off", u"file haldor-%DATE.log", u"debug on"}));
    EXPECT_EQ(options.logging, 1);
    // A later adapter pair replaces the chosen id; both pairs reach the dialog.
    EXPECT_EQ(options.chosenAdapterLuid, 0x100000d41);
    const std::vector<std::pair<std::u16string, std::u16string>> expected{
        {u"viewscount", u"3"},
        {u"mixeradapter", u"77"},
        {u"Global:LogEnable", u"1"},
        {u"mixeradapter", u"4294970689"},
        {u"last", u""}};
    ASSERT_EQ(options.propertyPairs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(options.propertyPairs[i].key.str(), expected[i].first) << i;
        EXPECT_EQ(options.propertyPairs[i].value.str(), expected[i].second) << i;
    }
}

TEST_F(StartupPairsTest, LogEnableZeroOrUnreadableSwitchesOffWithoutLogging) {
    for (const char16_t* value : {u"0", u"x", u""}) {
        StartupOptions options;
        RecordingErrorLog log;
        options.propertyPairs = {{u"global:logenable", value}};
        ProcessStartupPropertyPairs(&options, log);
        EXPECT_EQ(options.logging, 0);
        EXPECT_EQ(log.calls, std::vector<std::u16string>{u"debug off"});
        EXPECT_TRUE(options.propertyPairs.empty());
    }
}

}  // namespace
