#include "devices/graph_clock_choice.h"

namespace {

ComPtr<IReferenceClock> ClockOfPart(IJXMediaGraph& graph, const WCHAR* name) {
    ComPtr<IUnknown> part;
    ComPtr<IReferenceClock> clock;
    if (SUCCEEDED(graph.FindPart(name, 0, part.GetAddressOf())) && part) {
        part.As(&clock);
    }
    return clock;
}

}  // namespace

ComPtr<IReferenceClock> ChooseGraphClock(const KnownFilterTable& knownFilters,
                                         const CString& deviceText, IJXMediaGraph& graph,
                                         IReferenceClock* renderThreadClock) {
    CString key = deviceText;
    key.MakeUpper();
    ComPtr<IReferenceClock> chosen;
    const auto consider = [&chosen](ComPtr<IReferenceClock> candidate) {
        if (candidate) {
            chosen = std::move(candidate);
        }
    };
    if (TestKnownFilterFlag(knownFilters, key, kKnownFilterOffersAudioRendererClock)) {
        consider(ClockOfPart(graph, u"Render:AudioRenderer"));
    }
    if (TestKnownFilterFlag(knownFilters, key, kKnownFilterUsesRenderThreadClock)) {
        consider(ComPtr<IReferenceClock>(renderThreadClock));
    }
    consider(ClockOfPart(graph, u"Effect:JXClockSync"));
    consider(ClockOfPart(graph, u"Render:VideoRenderer"));
    return chosen;
}
