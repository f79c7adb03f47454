// A host callback for the component's tests: records every callback with the thread it came
// on, and answers as a test sets it up.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engines/browser/browser_component_testing.h"
#include "engines/browser/owned_bstr.h"
#include "platform/com/com_object.h"
#include "platform/text/convert.h"

namespace browser_testing {

struct HostEvent {
    std::string what;  // "LoadStart https://a/" and the like
    std::thread::id thread;
};

// Who made a page call, as the component told the host.
struct CallerHeard {
    std::u16string function;
    std::u16string frame;
    std::u16string address;
    std::u16string origin;
    std::u16string topOrigin;
};

class RecordingHost final : public ComObject<ICefBrowserCB, ICefBrowserRenderCB> {
public:
    // Answers, set before the events they answer.
    std::u16string functionNames = u"Alpha,Beta";
    std::function<HRESULT(const std::u16string& name, const std::vector<PageValue>& arguments,
                          const std::u16string& frame, UINT64 frameId, VARIANT* result)>
        onPageCall;
    HRESULT newWindowAnswer = S_FALSE;
    ComPtr<ICefBrowser> adoptedWindow;  // kept when the answer is S_OK
    std::u16string resourceMimeType = u"text/html";
    std::u16string resourceContent;  // empty: the request fails
    std::u16string downloadFolder;   // not empty: replaces the download's folder
    HRESULT downloadBeginAnswer = S_OK;
    HRESULT downloadUpdateAnswer = S_OK;
    HRESULT keyAnswer = S_FALSE;  // S_OK: the host took the key and the page does not get it
    std::function<void(ICefDownloadItem*)> inspectDownload;  // called as a download begins

    std::vector<HostEvent> Events() const {
        std::lock_guard<std::mutex> hold(lock_);
        return events_;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const HostEvent& event : Events()) {
            names.push_back(event.what);
        }
        return names;
    }

    HRESULT GetFunctionNames(BSTR* names) override {
        Record("GetFunctionNames");
        if (names == nullptr) {
            return E_POINTER;
        }
        *names = SysAllocStringLen(functionNames.data(), UINT(functionNames.size()));
        return S_OK;
    }
    HRESULT OnPageCall(BSTR name, VARIANT* arguments, LONG count, BSTR frameName, UINT64 frameId,
                       BSTR callerAddress, BSTR callerOrigin, BSTR topOrigin,
                       VARIANT* result) override {
        {
            std::lock_guard<std::mutex> hold(lock_);
            callers_.push_back({TextOf(name), TextOf(frameName), TextOf(callerAddress),
                                TextOf(callerOrigin), TextOf(topOrigin)});
        }
        std::vector<PageValue> values;
        for (LONG i = 0; i < count; ++i) {
            PageValue value;
            value.type = arguments[i].vt;
            if (value.type == VT_BSTR) {
                value.nullText = arguments[i].bstrVal == nullptr;
                value.text = TextOf(arguments[i].bstrVal);
            } else if (value.type == VT_I4) {
                value.number = arguments[i].lVal;
            }
            values.push_back(value);
        }
        Record("PageCall " + Utf16ToUtf8(TextOf(name)) +
               " frame=" + Utf16ToUtf8(TextOf(frameName)) + " id=" + std::to_string(frameId) +
               " args=" + std::to_string(count));
        return onPageCall ? onPageCall(TextOf(name), values, TextOf(frameName), frameId, result)
                          : S_FALSE;
    }
    HRESULT OnScriptContextCreated(BSTR frameName) override {
        return Record("ScriptContext " + Text(frameName));
    }
    HRESULT OnNewWindow(BSTR url, ICefBrowser* newBrowser, BSTR windowName, LONG,
                        BSTR openerFrame) override {
        // Kept before the event is recorded, so that whoever saw the event sees the window.
        if (newWindowAnswer == S_OK) {
            std::lock_guard<std::mutex> hold(lock_);
            adoptedWindow = newBrowser;
        }
        Record("NewWindow " + Text(url) + " " + Text(windowName) + " opener=" + Text(openerFrame));
        return newWindowAnswer;
    }
    HRESULT OnLoadStart(BSTR url) override { return Record("LoadStart " + Text(url)); }
    HRESULT OnLoadEnd(BSTR url, LONG status) override {
        return Record("LoadEnd " + Text(url) + " " + std::to_string(status));
    }
    HRESULT OnLoadError(BSTR url, LONG code, BSTR failedUrl, BSTR errorText) override {
        return Record("LoadError " + Text(url) + " " + std::to_string(code) + " " +
                      Text(failedUrl) + " " + Text(errorText));
    }
    HRESULT OnAddressChange(BSTR url) override { return Record("Address " + Text(url)); }
    HRESULT OnStatusMessage(BSTR text) override { return Record("Status " + Text(text)); }
    HRESULT OnTitleChange(BSTR title) override { return Record("Title " + Text(title)); }
    HRESULT OnConsoleMessage(BSTR message, BSTR sourceUrl, LONG line) override {
        Record("Console " + Text(message) + " " + Text(sourceUrl) + ":" + std::to_string(line));
        return S_FALSE;
    }
    HRESULT OnKeyEvent(UINT message, WPARAM wParam, LPARAM) override {
        Record("Key " + std::to_string(message) + " " + std::to_string(wParam));
        return keyAnswer;
    }
    HRESULT OnRenderProcessGone(LONG status) override {
        return Record("ProcessGone " + std::to_string(status));
    }
    HRESULT OnPageUnresponsive() override { return Record("Unresponsive"); }
    HRESULT OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) override {
        Record("Resource " + Text(url));
        if (mimeType == nullptr || content == nullptr) {
            return E_POINTER;
        }
        if (resourceContent.empty()) {
            return E_FAIL;
        }
        *mimeType = SysAllocStringLen(resourceMimeType.data(), UINT(resourceMimeType.size()));
        *content = SysAllocStringLen(resourceContent.data(), UINT(resourceContent.size()));
        return S_OK;
    }
    HRESULT OnBeforeNavigation(BSTR url) override {
        return Record("BeforeNavigation " + Text(url));
    }
    HRESULT OnDownloadBegin(ICefDownloadItem* item, BSTR* path, LONG* flag) override {
        UINT id = 0;
        item->GetId(&id);
        Record("DownloadBegin " + std::to_string(id) + " " + Text(*path));
        if (inspectDownload) {
            inspectDownload(item);
        }
        if (!downloadFolder.empty()) {
            const std::u16string replaced = downloadFolder + u"\\" + TextOf(*path);
            SysReAllocString(path, replaced.c_str());
        }
        *flag = 7;
        return downloadBeginAnswer;
    }
    HRESULT OnDownloadUpdate(ICefDownloadItem* item, LONG, LONG*) override {
        UINT id = 0;
        LONG complete = 0;
        item->GetId(&id);
        item->IsComplete(&complete);
        Record("DownloadUpdate " + std::to_string(id) + " complete=" + std::to_string(complete));
        return downloadUpdateAnswer;
    }
    HRESULT OnSetCursor(LONG, HCURSOR cursor) override {
        return Record("Cursor " + std::to_string(reinterpret_cast<UINT_PTR>(cursor)));
    }
    HRESULT OnPaint(const BYTE* pixels, LONG width, LONG height) override {
        {
            std::lock_guard<std::mutex> hold(lock_);
            lastFrame_.assign(pixels, pixels + std::size_t(width) * height * 4);
        }
        return Record("Paint " + std::to_string(width) + "x" + std::to_string(height));
    }
    HRESULT OnAcceleratedPaint(HANDLE handle, LONG, LONG width, LONG height) override {
        return Record("AcceleratedPaint " + std::to_string(reinterpret_cast<UINT_PTR>(handle)) +
                      " " + std::to_string(width) + "x" + std::to_string(height));
    }

    std::vector<CallerHeard> Callers() const {
        std::lock_guard<std::mutex> hold(lock_);
        return callers_;
    }

    std::vector<BYTE> LastFrame() const {
        std::lock_guard<std::mutex> hold(lock_);
        return lastFrame_;
    }

private:
    static std::string Text(BSTR text) { return Utf16ToUtf8(TextOf(text)); }
    HRESULT Record(std::string what) {
        std::lock_guard<std::mutex> hold(lock_);
        events_.push_back({std::move(what), std::this_thread::get_id()});
        return S_OK;
    }

    mutable std::mutex lock_;
    std::vector<HostEvent> events_;
    std::vector<CallerHeard> callers_;
    std::vector<BYTE> lastFrame_;
};

}  // namespace browser_testing
