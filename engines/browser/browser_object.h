// The browser object the host holds: checks and journals each call, keeps its state in a
// BrowserCore, and owns the window of a child or popup browser.
#pragma once

#include <memory>

#include "engines/browser/browser_component.h"

class BrowserCore;

// A new, not yet created browser with one reference in *browser.
HRESULT CreateBrowserObject(ICefBrowser** browser);

// The state behind a browser of this component; null for any other object.
std::shared_ptr<BrowserCore> CoreOf(ICefBrowser* browser);
