#include "devices/crossbar_routes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/convert.h"

namespace {

// A crossbar that keeps the routes it was asked for and answers a scripted result for one output.
class RecordingCrossbar final : public ComObject<IAMCrossbar> {
public:
    HRESULT get_PinCounts(long*, long*) override { return E_NOTIMPL; }
    HRESULT CanRoute(long, long) override { return E_NOTIMPL; }
    HRESULT Route(long output, long input) override {
        routes.emplace_back(output, input);
        return output == failingOutput ? E_INVALIDARG : S_OK;
    }
    HRESULT get_IsRoutedTo(long, long*) override { return E_NOTIMPL; }
    HRESULT get_CrossbarPinInfo(BOOL, long, long*, long*) override { return E_NOTIMPL; }

    std::vector<std::pair<long, long>> routes;
    long failingOutput = -1;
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

}  // namespace
