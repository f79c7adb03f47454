#include "control/automation/failed_call_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/automation/dispatch_call_test_support.h"
#include "platform/files/standard_error_testing.h"

namespace {

using haldor::testing::TextVariant;
using standard_error_testing::StandardErrorCapture;

// What the log line shows after its time stamp, for a failed get of `name`.
std::string LoggedForKey(const std::u16string& name) {
    const TypeLibraryMember member{u"Property", 1, DISPATCH_PROPERTYGET, {}};
    VARIANT argument = TextVariant(name);
    DISPPARAMS parameters{&argument, nullptr, 1, 0};
    StandardErrorCapture capture;
    LogFailedAutomationCall(u"studio", member, &parameters, E_INVALIDARG);
    VariantClear(&argument);
    const std::string line = capture.Captured();
    const std::size_t stampEnd = line.find("] ");
    return stampEnd == std::string::npos ? line : line.substr(stampEnd + 2);
}

// A key of up to 200 characters is shown whole; a longer one shows its first 200 and "...".
TEST(FailedCallLogTest, AKeyIsShownUpToItsLimitAndCutOneCharacterPast) {
    const struct {
        std::size_t length;
        std::string shown;
    } cases[] = {
        {199, std::string(199, 'k')},
        {200, std::string(200, 'k')},
        {201, std::string(200, 'k') + "..."},
        {5000, std::string(200, 'k') + "..."},
    };
    for (const auto& c : cases) {
        const std::string expected = "automation: studio: get " + c.shown + ": 0x80070057 (";
        const std::string logged = LoggedForKey(std::u16string(c.length, u'k'));
        EXPECT_EQ(logged.substr(0, expected.size()), expected) << c.length;
    }
}

}  // namespace
