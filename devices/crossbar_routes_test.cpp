#include "devices/crossbar_routes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/convert.h"

namespace {

// A crossbar that keeps the routes it was asked for and answers a scripted result for one output;
// it reports `routing` (per output: the input, or -1) as its pins and routes.
class RecordingCrossbar final : public ComObject<IAMCrossbar> {
public:
    HRESULT get_PinCounts(long* outputs, long* inputs) override {
        if (pinCountResult != S_OK) {
            return pinCountResult;
        }
        *outputs = static_cast<long>(routing.size());
        *inputs = 4;
        return S_OK;
    }
    HRESULT CanRoute(long, long) override { return E_NOTIMPL; }
    HRESULT Route(long output, long input) override {
        routes.emplace_back(output, input);
        if (output >= 0 && output < static_cast<long>(routing.size())) {
            routing[static_cast<std::size_t>(output)] = input;
        }
        return output == failingOutput ? E_INVALIDARG : S_OK;
    }
    HRESULT get_IsRoutedTo(long output, long* input) override {
        *input = routing[static_cast<std::size_t>(output)];
        return *input >= 0 ? S_OK : S_FALSE;
    }
    HRESULT get_CrossbarPinInfo(BOOL, long, long*, long*) override { return E_NOTIMPL; }

    std::vector<std::pair<long, long>> routes;
    std::vector<long> routing;
    long failingOutput = -1;
    HRESULT pinCountResult = S_OK;
};

using Routes = std::vector<std::pair<long, long>>;

TEST(ApplyCommaListTest, RoutesEachOutputToItsListedInput) {
    struct Case {
        const WCHAR* text;
        Routes expected;
    };
    const Case cases[] = {
        {u"", {}},
        {u"2", {{0, 2}}},
        {u"1,0", {{0, 1}, {1, 0}}},
        // An inner empty entry leaves its output alone but counts; a trailing one is no pin.
        {u",3", {{1, 3}}},
        {u"4,,5,", {{0, 4}, {2, 5}}},
        // A negative input leaves the output alone; an entry reads as its leading number.
        {u"-1,7", {{1, 7}}},
        {u" 6x,abc", {{0, 6}, {1, 0}}},
    };
    for (const Case& c : cases) {
        const ComPtr<RecordingCrossbar> crossbar = new RecordingCrossbar;
        EXPECT_EQ(ApplyCommaList(crossbar.Get(), CString(c.text)), S_OK);
        EXPECT_EQ(crossbar->routes, c.expected) << Utf16ToUtf8(c.text);
    }
}

TEST(ApplyCommaListTest, GivesTheOrOfTheRouteResults) {
    const ComPtr<RecordingCrossbar> crossbar = new RecordingCrossbar;
    crossbar->failingOutput = 1;
    EXPECT_EQ(ApplyCommaList(crossbar.Get(), CString(u"0,1,2")), E_INVALIDARG);
    EXPECT_EQ(crossbar->routes, (Routes{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(ApplyCommaList(nullptr, CString(u"0")), E_POINTER);
}

TEST(ApplyCommaListTest, AListOfAMillionEntriesIsReadOnce) {
    // The list comes from a presentation file: its length must not make the work quadratic.
    std::u16string text;
    for (int i = 0; i < 500000; ++i) {
        text += u"1,,";
    }
    const ComPtr<RecordingCrossbar> crossbar = new RecordingCrossbar;
    EXPECT_EQ(ApplyCommaList(crossbar.Get(), CString(text)), S_OK);
    ASSERT_EQ(crossbar->routes.size(), 500000u);
    EXPECT_EQ(crossbar->routes.back(), (std::pair<long, long>{999998, 1}));
}

TEST(FormatCrossbarRoutingTest, WritesTheInputOfEachOutputAndReadsBackAsApplied) {
    struct Case {
        std::vector<long> routing;
        const WCHAR* text;
    };
    const Case cases[] = {
        {{1, -1, 0}, u"1,,0"},
        {{-1, -1}, u","},
        {{3}, u"3"},
        {{-1, 2}, u",2"},
    };
    for (const Case& c : cases) {
        ComPtr<RecordingCrossbar> crossbar(new RecordingCrossbar);
        crossbar->routing = c.routing;
        CString text = u"old";
        EXPECT_EQ(FormatCrossbarRouting(crossbar.Get(), text), S_OK);
        EXPECT_EQ(text, c.text);
        // The text routes a crossbar of the same pins the same way.
        ComPtr<RecordingCrossbar> other(new RecordingCrossbar);
        other->routing.assign(c.routing.size(), -1);
        ApplyCommaList(other.Get(), text);
        EXPECT_EQ(other->routing, c.routing) << Utf16ToUtf8(c.text);
    }
}

TEST(FormatCrossbarRoutingTest, ACrossbarWithoutOutputsOrCountsKeepsTheText) {
    ComPtr<RecordingCrossbar> crossbar(new RecordingCrossbar);
    CString text = u"1,,0";
    EXPECT_EQ(FormatCrossbarRouting(crossbar.Get(), text), S_FALSE);
    EXPECT_EQ(text, u"1,,0");
    crossbar->pinCountResult = E_UNEXPECTED;
    EXPECT_EQ(FormatCrossbarRouting(crossbar.Get(), text), E_UNEXPECTED);
    EXPECT_EQ(text, u"1,,0");
    EXPECT_EQ(FormatCrossbarRouting(nullptr, text), E_POINTER);
}

}  // namespace
