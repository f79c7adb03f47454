#include "devices/graph_clock_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engines/mediagraph/stub_media_graph_test_support.h"
#include "platform/com/com_object.h"

namespace {

class TestClock final : public ComObject<IReferenceClock> {
public:
    HRESULT GetTime(REFERENCE_TIME* time) override {
        *time = 0;
        return S_OK;
    }
};

// A graph that only has named parts.
class PartsGraph final : public haldor::testing::StubMediaGraph {
public:
    HRESULT FindPart(const WCHAR* name, LONG, IUnknown** part) override {
        *part = nullptr;
        const auto found = parts.find(name);
        if (found == parts.end()) {
            return VFW_E_NOT_FOUND;
        }
        *part = found->second.Get();
        (*part)->AddRef();
        return S_OK;
    }

    std::map<std::u16string, ComPtr<IUnknown>> parts;
};

constexpr WCHAR kDevice[] = u"@device:pnp:cam";

TEST(ChooseGraphClockTest, TheLastCandidateThatExistsWins) {
    const ComPtr<TestClock> renderThread = new TestClock;
    const ComPtr<TestClock> audioRenderer = new TestClock;
    const ComPtr<TestClock> clockSync = new TestClock;
    const ComPtr<TestClock> videoRenderer = new TestClock;
    const ComPtr<IUnknown> clockless = new ComObject<IUnknown>;
    const auto unknown = [](const ComPtr<TestClock>& clock) {
        return ComPtr<IUnknown>(static_cast<IReferenceClock*>(clock.Get()));
    };
    struct Case {
        const char* name;
        int flags;  // of the device's known-filter entry; -1 for none
        std::map<std::u16string, ComPtr<IUnknown>> parts;
        IReferenceClock* expected;
    };
    const Case cases[] = {
        {"an unknown device with no clocked part", -1, {}, nullptr},
        {"flag 2: the audio renderer's clock",
         2,
         {{u"Render:AudioRenderer", unknown(audioRenderer)}},
         audioRenderer.Get()},
        {"flag 2 without a clocked audio renderer",
         2,
         {{u"Render:AudioRenderer", clockless}},
         nullptr},
        {"flags 3 and neither effect nor renderer: the render thread's",
         3,
         {{u"Render:AudioRenderer", unknown(audioRenderer)}},
         renderThread.Get()},
        {"the clock-sync effect over the device's choice",
         1,
         {{u"Effect:JXClockSync", unknown(clockSync)}},
         clockSync.Get()},
        {"the video renderer over the clock-sync effect",
         0,
         {{u"Effect:JXClockSync", unknown(clockSync)},
          {u"Render:VideoRenderer", unknown(videoRenderer)}},
         videoRenderer.Get()},
        {"a video renderer without a clock is skipped",
         0,
         {{u"Effect:JXClockSync", unknown(clockSync)}, {u"Render:VideoRenderer", clockless}},
         clockSync.Get()},
    };
    for (const Case& c : cases) {
        KnownFilterTable filters;
        if (c.flags >= 0) {
            filters.emplace(CString(u"@DEVICE:PNP:CAM"), KnownFilterEntry{CString(), c.flags});
        }
        const ComPtr<PartsGraph> graph = new PartsGraph;
        graph->parts = c.parts;
        const ComPtr<IReferenceClock> chosen =
            ChooseGraphClock(filters, CString(kDevice), *graph.Get(), renderThread.Get());
        EXPECT_EQ(chosen.Get(), c.expected) << c.name;
    }
}

}  // namespace
