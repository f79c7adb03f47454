// A graph whose parts have property pages by key, recording every page call. Test code only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engines/mediagraph/stub_media_graph_test_support.h"
#include "platform/com/com_ptr.h"

namespace haldor::testing {

class PageGraph final : public StubMediaGraph {
public:
    struct Call {
        std::u16string key;
        HWND owner;
    };

    static ComPtr<PageGraph> Make(std::set<std::u16string> pages) {
        ComPtr<PageGraph> graph(new PageGraph());
        graph->pages = std::move(pages);
        return graph;
    }

    // A page that exists answers S_OK, or `shownResult` once shown; a part without a page
    // S_FALSE; anything else VFW_E_NOT_FOUND.
    HRESULT ShowFilterProperties(const WCHAR* part, HWND owner, LONG) override {
        calls.push_back({part, owner});
        if (pages.contains(part)) {
            return owner != nullptr ? shownResult : S_OK;
        }
        return noPage.contains(part) ? S_FALSE : VFW_E_NOT_FOUND;
    }
    HRESULT SetText(const WCHAR*, const WCHAR*) override { return S_OK; }
    HRESULT SetInt(const WCHAR*, LONG) override { return S_OK; }

    std::set<std::u16string> pages;
    std::set<std::u16string> noPage;
    HRESULT shownResult = S_OK;
    std::vector<Call> calls;
};

}  // namespace haldor::testing
