// The downloads of one page: the browser writes each into its own download folder under a name
// of its choosing; the host learns of it through a download item, says where it goes (or
// declines it), hears of its progress (and may cancel it), and the finished file is moved where
// the host said.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "engines/browser/browser_component.h"
#include "engines/browser/browser_component_testing.h"
#include "platform/com/com_ptr.h"

namespace haldor::chromium {

class DevToolsConnection;

class PageDownloads {
public:
    // Files are taken from `browserFolder`; commands go through `connection`.
    PageDownloads(DevToolsConnection& connection, std::string browserFolder)
        : connection_(connection), browserFolder_(std::move(browserFolder)) {}

    // The browser's news of a download, on the page's thread, told to `callback` (null: the
    // download is declined).
    void Began(const nlohmann::json& params, ICefBrowserCB* callback);
    void Progressed(const nlohmann::json& params, ICefBrowserCB* callback);

    // Cancels every download under way: the page goes.
    void CancelAll();

private:
    struct Download {
        ComPtr<ICefDownloadItem> item;
        browser_testing::DownloadState state;
        ULONGLONG lastTick = 0;
        INT64 lastBytes = 0;
    };
    void Cancel(const std::string& guid);
    void Finish(const std::string& guid, Download& download);

    DevToolsConnection& connection_;
    const std::string browserFolder_;
    std::map<std::string, Download> downloads_;  // by the browser's id; the page's thread only
    UINT nextId_ = 1;
};

}  // namespace haldor::chromium
