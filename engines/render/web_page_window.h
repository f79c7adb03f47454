// The window an "activex" object's document shows in. The host finds it through the document
// and forwards pointer and key input to it; the input it receives is recorded on the page.
#pragma once

#include <memory>

#include "engines/render/web_page.h"

namespace haldor::render {

// Makes the window on the calling thread: a child of `host` when that is a live window,
// otherwise a hidden top-level window. The window's thread is the one that must pump it;
// engine_windows.h destroys it.
HRESULT CreatePageWindow(const std::shared_ptr<WebPage>& page, HWND host, SIZE size, HWND* window);

}  // namespace haldor::render
