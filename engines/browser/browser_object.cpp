#include "engines/browser/browser_object.h"

#include <new>
#include <utility>

#include "engines/browser/browser_configuration.h"
#include "engines/browser/browser_core.h"
#include "engines/browser/browser_hooks.h"
#include "engines/browser/browser_window.h"
#include "engines/browser/owned_bstr.h"
#include "engines/engine_support/engine_windows.h"
#include "platform/com/com_object.h"
#include "platform/kernel/threads.h"
#include "platform/text/convert.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

std::string NextBrowserId() {
    BrowserHooks& hooks = Hooks();
    std::lock_guard<std::mutex> hold(hooks.lock);
    return "browser-" + std::to_string(hooks.nextBrowserNumber++);
}

std::string Quoted(BSTR text) {
    return "\"" + Utf16ToUtf8(TextOf(text)) + "\"";
}

class BrowserObject final : public ComObject<ICefBrowser> {
public:
    BrowserObject()
        : core_(std::make_shared<BrowserCore>(NextBrowserId())),
          token_(Hooks().liveObjects, this, "browser") {}

    ~BrowserObject() override {
        core_->Close();
        HWND window;
        {
            std::lock_guard<std::mutex> hold(core_->lock);
            window = std::exchange(core_->record.window, nullptr);
        }
        haldor::engines::DestroyWindowFromAnyThread(window);
    }

    const std::shared_ptr<BrowserCore>& Core() const { return core_; }

    HRESULT Create(BSTR configuration) override {
        HRESULT hr = CreateFrom(configuration);
        Journal("Create", Quoted(configuration), hr);
        return hr;
    }

    HRESULT GetConfiguration(BSTR* configuration) override {
        return HandOutDefaultBrowserConfiguration(configuration);
    }

    HRESULT SetCallback(ICefBrowserCB* callback) override {
        ComPtr<ICefBrowserCB> previous(callback);
        {
            std::lock_guard<std::mutex> hold(core_->lock);
            core_->callback.Swap(previous);
            core_->record.hasCallback = callback != nullptr;
        }
        Journal("SetCallback", callback != nullptr ? "set" : "null", S_OK);
        return S_OK;
    }

    HRESULT SetRenderCallback(ICefBrowserRenderCB* callback) override {
        ComPtr<ICefBrowserRenderCB> previous(callback);
        {
            std::lock_guard<std::mutex> hold(core_->lock);
            core_->renderCallback.Swap(previous);
            core_->record.hasRenderCallback = callback != nullptr;
        }
        Journal("SetRenderCallback", callback != nullptr ? "set" : "null", S_OK);
        return S_OK;
    }

    HRESULT Navigate(BSTR url) override {
        HRESULT hr = SysStringLen(url) == 0 ? E_INVALIDARG : CheckCreated("Navigate");
        Journal("Navigate", Quoted(url), hr);
        if (SUCCEEDED(hr)) {
            core_->Load(TextOf(url), {});
        }
        return hr;
    }

    HRESULT LoadString(BSTR baseUrl, BSTR text) override {
        HRESULT hr = SysStringLen(baseUrl) == 0 ? E_INVALIDARG : CheckCreated("LoadString");
        Journal("LoadString", Quoted(baseUrl) + "," + Quoted(text), hr);
        if (SUCCEEDED(hr)) {
            core_->Load(TextOf(baseUrl), TextOf(text));
        }
        return hr;
    }

    HRESULT Resize(LONG width, LONG height) override {
        HRESULT hr = !IsPageSizeAllowed(width, height) ? E_INVALIDARG : Failure("Resize");
        HWND window = nullptr;
        if (SUCCEEDED(hr)) {
            std::lock_guard<std::mutex> hold(core_->lock);
            core_->record.width = width;
            core_->record.height = height;
            window = core_->record.window;
        }
        Journal("Resize", std::to_string(width) + "," + std::to_string(height), hr);
        // Outside the lock: the window's thread hears of the change through its messages.
        if (window != nullptr) {
            SetWindowPos(window, nullptr, 0, 0, width, height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return hr;
    }

    HRESULT SendInput(DWORD messageTime, UINT message, WPARAM wParam, LPARAM lParam,
                      LONG) override {
        HRESULT hr = Failure("SendInput");
        if (SUCCEEDED(hr)) {
            std::lock_guard<std::mutex> hold(core_->lock);
            core_->record.inputs.push_back({messageTime, message, wParam, lParam});
        }
        Journal("SendInput",
                std::to_string(messageTime) + "," + std::to_string(message) + "," +
                    std::to_string(wParam) + "," + std::to_string(lParam),
                hr);
        return hr;
    }

    HRESULT ExecuteScript(BSTR script) override { return RunScript("ExecuteScript", script, u""); }

    HRESULT ExecuteScriptInFrame(BSTR script, BSTR frame) override {
        return RunScript("ExecuteScriptInFrame", script, TextOf(frame));
    }

    HRESULT GetRenderProcessId(DWORD* processId) override {
        if (processId == nullptr) {
            return E_POINTER;
        }
        // Pages run inside this process.
        *processId = GetCurrentProcessId();
        return S_OK;
    }

    HRESULT GetWindowHandle(HWND* window) override {
        if (window == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> hold(core_->lock);
        *window = core_->record.window;
        return S_OK;
    }

    HRESULT SetZoom(float zoom) override {
        HRESULT hr = !IsZoomAllowed(zoom) ? E_INVALIDARG : Failure("SetZoom");
        if (SUCCEEDED(hr)) {
            std::lock_guard<std::mutex> hold(core_->lock);
            core_->record.zoom = zoom;
        }
        Journal("SetZoom", std::to_string(zoom), hr);
        return hr;
    }

    HRESULT GetZoom(float* zoom) override {
        if (zoom == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> hold(core_->lock);
        *zoom = core_->record.zoom;
        return S_OK;
    }

    HRESULT SetHidden(LONG hidden) override {
        HRESULT hr = Failure("SetHidden");
        if (SUCCEEDED(hr)) {
            core_->SetHidden(hidden != 0);
        }
        Journal("SetHidden", std::to_string(hidden), hr);
        return hr;
    }

    HRESULT SendProcessMessage(BSTR name, BSTR subName, SAFEARRAY* arguments) override {
        HRESULT hr = SysStringLen(name) == 0 ? E_INVALIDARG : CheckCreated("SendProcessMessage");
        std::vector<std::u16string> texts;
        if (SUCCEEDED(hr)) {
            hr = ArgumentTexts(arguments, texts);
        }
        if (SUCCEEDED(hr)) {
            std::lock_guard<std::mutex> hold(core_->lock);
            core_->record.processMessages.push_back(
                {TextOf(name), TextOf(subName), std::move(texts)});
        }
        Journal("SendProcessMessage", Quoted(name) + "," + Quoted(subName), hr);
        return hr;
    }

private:
    HRESULT Failure(std::string_view operation) {
        return Hooks().failures.Take(operation, core_->Id(), "browser");
    }

    HRESULT CheckCreated(std::string_view operation) {
        {
            std::lock_guard<std::mutex> hold(core_->lock);
            if (!core_->record.created) {
                return E_UNEXPECTED;
            }
        }
        return Failure(operation);
    }

    void Journal(std::string operation, std::string arguments, HRESULT result) {
        Hooks().journal.Record(core_->Id(), std::move(operation), std::move(arguments), result);
    }

    HRESULT CreateFrom(BSTR configuration) {
        BrowserSettings settings;
        if (HRESULT hr = ReadBrowserSettings(configuration, &settings); FAILED(hr)) {
            return hr;
        }
        {
            std::lock_guard<std::mutex> hold(core_->lock);
            if (core_->record.created) {
                return E_UNEXPECTED;
            }
        }
        if (HRESULT hr = Failure("Create"); FAILED(hr)) {
            return hr;
        }
        HWND window = nullptr;
        if (settings.windowType != u"offscreen") {
            if (HRESULT hr =
                    CreateBrowserWindow(settings, u"HaldorBrowserWindow", DefWindowProcW, &window);
                FAILED(hr)) {
                return hr;
            }
        }
        std::u16string openingUrl;
        {
            std::lock_guard<std::mutex> hold(core_->lock);
            auto& record = core_->record;
            record.created = true;
            record.configuration = TextOf(configuration);
            record.windowType = settings.windowType;
            record.window = window;
            record.width = settings.width;
            record.height = settings.height;
            record.backgroundColor = settings.backgroundColor;
            record.accelerated = settings.accelerated;
            openingUrl = std::exchange(core_->openingUrl, {});
        }
        if (window == nullptr) {
            core_->StartFrames(settings.frameRate);
        }
        if (!openingUrl.empty()) {
            core_->Load(std::move(openingUrl), {});
        }
        return S_OK;
    }

    HRESULT RunScript(std::string operation, BSTR script, const std::u16string& frame) {
        HRESULT hr = E_INVALIDARG;
        if (SysStringLen(script) != 0 && core_->HasFrame(frame)) {
            hr = CheckCreated(operation);
        }
        Journal(operation,
                Quoted(script) + (frame.empty() ? "" : ",\"" + Utf16ToUtf8(frame) + "\""), hr);
        if (FAILED(hr)) {
            return hr;
        }
        std::shared_ptr<browser_testing::TestPage> page;
        const std::u16string text = TextOf(script);
        {
            std::lock_guard<std::mutex> hold(core_->lock);
            core_->record.frames[frame].scripts.push_back(text);
            page = core_->page;
        }
        if (page != nullptr) {
            core_->PostToHost([page, frame, text](ICefBrowserCB*, ICefBrowserRenderCB*) {
                page->RunScriptHandler(frame, text);
            });
        }
        return hr;
    }

    std::shared_ptr<BrowserCore> core_;
    LiveObjectToken token_;
};

}  // namespace

HRESULT CreateBrowserObject(ICefBrowser** browser) {
    if (browser == nullptr) {
        return E_POINTER;
    }
    auto* object = new (std::nothrow) BrowserObject();
    if (object == nullptr) {
        *browser = nullptr;
        return E_OUTOFMEMORY;
    }
    *browser = object;
    object->AddRef();
    return S_OK;
}

std::shared_ptr<BrowserCore> CoreOf(ICefBrowser* browser) {
    auto* ours = dynamic_cast<BrowserObject*>(browser);
    return ours != nullptr ? ours->Core() : nullptr;
}
