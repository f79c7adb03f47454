// Feeds arbitrary headers, as an overlay client may send them over an in-game page's pipe, to the
// page's connection (UTF-16 units, two bytes each). A control event runs exactly one script, the
// call of "OnControlEvent" with two single-quoted texts that no line break or quote ends early; a
// window message reaches the page at most once; nothing else reaches it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/browser/browser_defaults.h"
#include "fuzz/fuzz_check.h"
#include "special/cef_pipe_provider.h"

namespace {

class CountingPage final : public CefBrowserDefaults {
public:
    HRESULT ExecuteScript(BSTR script) override {
        lastScript.assign(script, SysStringLen(script));
        ++scripts;
        return S_OK;
    }
    HRESULT SendInput(DWORD, UINT, WPARAM, LPARAM, LONG) override {
        ++inputs;
        return S_OK;
    }
    HRESULT Resize(LONG, LONG) override {
        ++inputs;
        return S_OK;
    }

    int scripts = 0;
    int inputs = 0;
    std::u16string lastScript;
};

// Whether `script` is one call of OnControlEvent whose texts hold no raw line break or quote.
bool IsOneControlEvent(const std::u16string& script) {
    const std::u16string_view prefix = u"OnControlEvent('";
    const std::u16string_view suffix = u"');";
    if (!script.starts_with(prefix) || !script.ends_with(suffix)) {
        return false;
    }
    int separators = 0;
    for (std::size_t at = prefix.size(); at + suffix.size() < script.size(); ++at) {
        const char16_t unit = script[at];
        if (unit == u'\\') {
            ++at;  // the escaped unit
        } else if (unit == u'\'') {
            if (script.compare(at, 4, u"', '") != 0) {
                return false;
            }
            ++separators;
            at += 3;
        } else if (unit == u'\r' || unit == u'\n' || unit == 0x2028 || unit == 0x2029) {
            return false;
        }
    }
    return separators == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string header;
    for (std::size_t at = 0; at + 1 < size; at += 2) {
        header.push_back(static_cast<char16_t>(data[at] | (data[at + 1] << 8)));
    }
    const std::size_t end = header.find(u'\0');
    header = header.substr(0, end);
    static const ComPtr<CCefPipeProviderConnPipe> connection(new CCefPipeProviderConnPipe());
    const ComPtr<CountingPage> page(new CountingPage());
    connection->SetBrowser(page.Get());
    FuzzCheck(connection->OnMessage(header.c_str(), nullptr, 0) == S_OK);
    connection->SetBrowser(nullptr);
    if (header.starts_with(u"control,")) {
        FuzzCheck(page->scripts == 1 && page->inputs == 0 && IsOneControlEvent(page->lastScript));
    } else {
        FuzzCheck(page->scripts == 0 && page->inputs <= 1);
        FuzzCheck(page->inputs == 0 || header.starts_with(u"message,"));
    }
    return 0;
}
