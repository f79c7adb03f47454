// The web-browser control an "activex" object hosts: a recorder made with the object, as a part
// of it, with its document window a child of the host window the description names.
#include <algorithm>

#include "engines/render/render_object.h"
#include "engines/render/web_browser_recorder.h"
#include "platform/text/number_parse.h"

namespace haldor::render {

HRESULT RenderObject::OpenWebBrowser() {
    HWND host = nullptr;
    SIZE size{};
    {
        std::lock_guard guard(m_state->lock);
        // `data value` is the host window's handle as a decimal number.
        host = reinterpret_cast<HWND>(
            static_cast<ULONG_PTR>(ParseInt64(m_data.description.dataValue, 10)));
        const PictureHeader& header = m_data.description.header;
        size = SIZE{std::clamp<LONG>(header.width, 0, kMaxPictureSide),
                    std::clamp<LONG>(header.AbsoluteHeight(), 0, kMaxPictureSide)};
    }
    return WebBrowserRecorder::Create(GetOwner(), m_state, m_data, host, size,
                                      m_webBrowser.ReleaseAndGetAddressOf());
}

HRESULT RenderObject::QueryWebBrowser(REFIID riid, void** out) {
    if (!m_webBrowser) {
        return E_NOINTERFACE;
    }
    return m_webBrowser->QueryInterface(riid, out);
}

}  // namespace haldor::render
