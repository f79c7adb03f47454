// What both browsers of the component, the scripted one and the one on the real browser, make
// the same way: the window of a child or popup browser, and the texts of a page-process message.
#pragma once

#include <string>
#include <vector>

#include "engines/browser/browser_configuration.h"
#include "platform/com/safe_array.h"
#include "platform/ui/window_classes.h"

// The window of a child or popup browser, made on the calling thread, where the configuration
// places it, with its style less the configuration's removed bits, of the window class
// `className` whose messages go to `procedure`. E_INVALIDARG when the window cannot be made (a
// parent that is no window).
HRESULT CreateBrowserWindow(const BrowserSettings& settings, const WCHAR* className,
                            WNDPROC procedure, HWND* window);

// The texts of a page-process message's argument array, in index order; none for no array.
// E_INVALIDARG for an array of anything but texts.
HRESULT ArgumentTexts(SAFEARRAY* arguments, std::vector<std::u16string>& texts);
