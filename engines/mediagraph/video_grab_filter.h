// The grab effect part: hands the running graph's frames to a registered callback.
#pragma once

#include <mutex>
#include <vector>

#include "engines/mediagraph/simulated_filter.h"

namespace haldor::mediagraph {

class VideoGrabFilter final : public SimulatedFilter<IJXVideoGrab> {
public:
    VideoGrabFilter(std::u16string name, std::shared_ptr<CallJournal> journal);

    HRESULT SetCallback(IJXVideoGrabCB* callback) override;

    // Calls the callback, when one is registered, with a top-down BGRA frame, converted to
    // tightly packed 24-bit rows when the host asked for 24 bits. Called on the graph's thread, no
    // lock held.
    void Deliver(LONGLONG time, LONG width, LONG height, const std::vector<BYTE>& bgra);

private:
    std::mutex m_lock;
    ComPtr<IJXVideoGrabCB> m_callback;
    std::vector<BYTE> m_converted;  // reused by the graph's thread only
};

}  // namespace haldor::mediagraph
