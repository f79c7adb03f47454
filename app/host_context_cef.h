// The host context over the shell page: calls to the page's "Host" functions run as scripts in
// the shell dialog's browser, and their answers come back through the callbacks.
#pragma once

#include "app/host_context.h"
#include "engines/browser/browser_component.h"

// A host context whose calls run in `target`'s main frame; none and the failure when it cannot
// be made.
HRESULT CreateHostContext(ICefBrowser* target, IZorvicHostContext** context);
