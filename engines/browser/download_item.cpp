#include "engines/browser/download_item.h"

#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "engines/browser/browser_hooks.h"
#include "platform/com/com_object.h"

namespace {

using browser_testing::DownloadState;

HRESULT CopyText(const std::u16string& text, BSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

class DownloadItem final : public ComObject<ICefDownloadItem> {
public:
    DownloadItem(UINT id, DownloadState state)
        : id_(id),
          objectId_("download-" + std::to_string(id)),
          state_(std::move(state)),
          token_(Hooks().liveObjects, this, "download item") {}

    void Update(const DownloadState& state) {
        std::lock_guard<std::mutex> hold(lock_);
        state_ = state;
    }

    HRESULT IsValid(LONG* out) override {
        return Read("IsValid", out, [](auto& s) { return LONG(s.valid); });
    }
    HRESULT IsInProgress(LONG* out) override {
        return Read("IsInProgress", out, [](auto& s) { return LONG(s.inProgress); });
    }
    HRESULT IsComplete(LONG* out) override {
        return Read("IsComplete", out, [](auto& s) { return LONG(s.complete); });
    }
    HRESULT IsCanceled(LONG* out) override {
        return Read("IsCanceled", out, [](auto& s) { return LONG(s.canceled); });
    }
    HRESULT GetCurrentSpeed(INT64* out) override {
        return Read("GetCurrentSpeed", out, [](auto& s) { return s.currentSpeed; });
    }
    HRESULT GetPercentComplete(LONG* out) override {
        return Read("GetPercentComplete", out, [](auto& s) { return s.percentComplete; });
    }
    HRESULT GetTotalBytes(INT64* out) override {
        return Read("GetTotalBytes", out, [](auto& s) { return s.totalBytes; });
    }
    HRESULT GetReceivedBytes(INT64* out) override {
        return Read("GetReceivedBytes", out, [](auto& s) { return s.receivedBytes; });
    }
    HRESULT GetStartTime(UINT64* out) override {
        return Read("GetStartTime", out, [](auto& s) { return s.startTime; });
    }
    HRESULT GetEndTime(UINT64* out) override {
        return Read("GetEndTime", out, [](auto& s) { return s.endTime; });
    }
    HRESULT GetFullPath(BSTR* out) override {
        return Text("GetFullPath", out, &DownloadState::fullPath);
    }
    HRESULT GetId(UINT* out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (const HRESULT scripted = Scripted("GetId"); FAILED(scripted)) {
            return scripted;
        }
        *out = id_;
        return S_OK;
    }
    HRESULT GetUrl(BSTR* out) override { return Text("GetUrl", out, &DownloadState::url); }
    HRESULT GetSuggestedFileName(BSTR* out) override {
        return Text("GetSuggestedFileName", out, &DownloadState::suggestedFileName);
    }
    HRESULT GetContentDisposition(BSTR* out) override {
        return Text("GetContentDisposition", out, &DownloadState::contentDisposition);
    }
    HRESULT GetMimeType(BSTR* out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (const HRESULT scripted = Scripted("GetMimeType"); FAILED(scripted)) {
            return scripted;
        }
        std::lock_guard<std::mutex> hold(lock_);
        if (state_.mimeType.empty()) {
            *out = nullptr;
            return E_FAIL;
        }
        return CopyText(state_.mimeType, out);
    }

private:
    // A failure the test scripted for this getter, by the item's id ("download-1") or by the
    // type "download"; S_OK when none.
    HRESULT Scripted(std::string_view operation) {
        return Hooks().failures.Take(operation, objectId_, "download");
    }
    template <class T, class Field>
    HRESULT Read(std::string_view operation, T* out, Field field) {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (const HRESULT scripted = Scripted(operation); FAILED(scripted)) {
            return scripted;
        }
        std::lock_guard<std::mutex> hold(lock_);
        *out = field(state_);
        return S_OK;
    }
    HRESULT Text(std::string_view operation, BSTR* out, std::u16string DownloadState::*field) {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (const HRESULT scripted = Scripted(operation); FAILED(scripted)) {
            *out = nullptr;
            return scripted;
        }
        std::lock_guard<std::mutex> hold(lock_);
        return CopyText(state_.*field, out);
    }

    const UINT id_;
    const std::string objectId_;
    std::mutex lock_;
    DownloadState state_;
    LiveObjectToken token_;
};

}  // namespace

ComPtr<ICefDownloadItem> MakeDownloadItem(UINT id, const DownloadState& state) {
    auto* item = new (std::nothrow) DownloadItem(id, state);
    return ComPtr<ICefDownloadItem>(item);
}

bool UpdateDownloadItem(ICefDownloadItem* item, const DownloadState& state) {
    auto* ours = dynamic_cast<DownloadItem*>(item);
    if (ours == nullptr) {
        return false;
    }
    ours->Update(state);
    return true;
}
