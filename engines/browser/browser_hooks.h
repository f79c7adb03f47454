// The component's process-wide test hooks and installed pages (browser_component_testing.h
// hands them out).
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engines/engine_support/call_journal.h"
#include "engines/engine_support/live_objects.h"
#include "engines/engine_support/scripted_failures.h"

namespace browser_testing {
class TestPage;
}

struct BrowserHooks {
    CallJournal journal;
    ScriptedFailures failures;
    LiveObjectRegistry liveObjects;

    std::mutex lock;  // guards what follows
    std::map<std::u16string, std::shared_ptr<browser_testing::TestPage>> pages;
    std::u16string versionText;
    unsigned nextBrowserNumber = 1;
    // How long a page of the real browser may stay silent before it counts as hung; 0: the
    // component's own time.
    std::atomic<unsigned> unresponsiveMs{0};
};

BrowserHooks& Hooks();

// The version text a manager reports unless a test set another.
inline constexpr char16_t kDefaultVersionText[] = u"Chrome/100.0.4896.0";
