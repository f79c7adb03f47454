#include "engines/browser/chromium/page_downloads.h"

#include "engines/browser/chromium/devtools_connection.h"
#include "engines/browser/chromium/devtools_message.h"
#include "engines/browser/download_item.h"
#include "engines/browser/owned_bstr.h"
#include "platform/clock/clock.h"
#include "platform/files/file_move.h"
#include "platform/text/convert.h"

namespace haldor::chromium {

namespace {

INT64 Number(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<INT64>() : 0;
}

UINT64 SystemTime() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return (static_cast<UINT64>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace

void PageDownloads::Began(const nlohmann::json& params, ICefBrowserCB* callback) {
    const std::string guid = JsonText(params, "guid");
    if (guid.empty()) {
        return;
    }
    Download download;
    download.state.url = Utf8ToUtf16(JsonText(params, "url"));
    download.state.suggestedFileName = Utf8ToUtf16(JsonText(params, "suggestedFilename"));
    download.state.fullPath = download.state.suggestedFileName;
    download.state.startTime = SystemTime();
    download.lastTick = GetTickCount64();
    const UINT id = nextId_++;
    download.item = MakeDownloadItem(id, download.state);
    if (callback == nullptr || !download.item) {
        Cancel(guid);
        return;
    }
    OwnedBstr path(download.state.suggestedFileName);
    LONG flag = 0;
    if (callback->OnDownloadBegin(download.item.Get(), path.InOut(), &flag) != S_OK) {
        Cancel(guid);
        return;
    }
    download.state.fullPath = TextOf(path.Get());
    UpdateDownloadItem(download.item.Get(), download.state);
    downloads_.emplace(guid, std::move(download));
}

void PageDownloads::Progressed(const nlohmann::json& params, ICefBrowserCB* callback) {
    const std::string guid = JsonText(params, "guid");
    const auto found = downloads_.find(guid);
    if (found == downloads_.end()) {
        return;
    }
    Download& download = found->second;
    browser_testing::DownloadState& state = download.state;
    const std::string progress = JsonText(params, "state");
    state.totalBytes = Number(params, "totalBytes");
    state.receivedBytes = Number(params, "receivedBytes");
    state.percentComplete =
        state.totalBytes > 0 ? static_cast<LONG>(state.receivedBytes * 100 / state.totalBytes) : 0;
    const ULONGLONG now = GetTickCount64();
    if (now > download.lastTick) {
        state.currentSpeed = (state.receivedBytes - download.lastBytes) * 1000 /
                             static_cast<INT64>(now - download.lastTick);
    }
    download.lastTick = now;
    download.lastBytes = state.receivedBytes;
    if (progress == "completed") {
        Finish(guid, download);
    } else if (progress == "canceled") {
        state.inProgress = false;
        state.canceled = true;
        state.endTime = SystemTime();
    }
    UpdateDownloadItem(download.item.Get(), state);
    LONG flag = 0;
    const HRESULT answer =
        callback != nullptr ? callback->OnDownloadUpdate(download.item.Get(), 0, &flag) : S_OK;
    if (!state.inProgress) {
        downloads_.erase(found);
    } else if (answer == S_FALSE) {
        // The host cancels it.
        Cancel(guid);
        downloads_.erase(found);
    }
}

void PageDownloads::Finish(const std::string& guid, Download& download) {
    browser_testing::DownloadState& state = download.state;
    state.inProgress = false;
    state.endTime = SystemTime();
    state.percentComplete = 100;
    // The browser named the file after the download's id in its own folder.
    const HRESULT moved = files::MoveFileTo(browserFolder_ + "/" + guid, state.fullPath);
    state.complete = SUCCEEDED(moved);
    state.canceled = FAILED(moved);
}

void PageDownloads::Cancel(const std::string& guid) {
    connection_.Send("Browser.cancelDownload", {{"guid", guid}}, "");
}

void PageDownloads::CancelAll() {
    for (const auto& [guid, download] : downloads_) {
        Cancel(guid);
    }
    downloads_.clear();
}

}  // namespace haldor::chromium
