#include "htmlui/page_call_id.h"

#include <atomic>

namespace {

std::atomic<INT> g_lastPageCallId{0};

}  // namespace

INT NextPageCallId() {
    return g_lastPageCallId.fetch_add(1) + 1;
}
