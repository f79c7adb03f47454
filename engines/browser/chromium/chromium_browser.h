// The browser object the host holds when pages run in the real browser: it checks each call as
// the component's interface says, owns the window of a child or popup browser, and hands the
// work to its ChromiumPage.
#pragma once

#include <memory>

#include "engines/browser/browser_component.h"
#include "platform/com/com_ptr.h"

namespace haldor::chromium {

class ChromiumPage;

// A browser object over `page`, not yet created; null when it cannot be made.
ComPtr<ICefBrowser> MakeChromiumBrowser(std::shared_ptr<ChromiumPage> page);

// The page behind a browser object of this kind; null for any other object.
std::shared_ptr<ChromiumPage> PageOfChromiumBrowser(ICefBrowser* browser);

}  // namespace haldor::chromium
