#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "common/util/debug_log.h"
#include "engines/browser/browser_configuration.h"
#include "engines/browser/browser_hooks.h"
#include "engines/browser/browser_object.h"
#include "engines/browser/chromium/browser_process.h"
#include "engines/browser/chromium/chromium_manager.h"
#include "engines/browser/owned_bstr.h"
#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/text/convert.h"

namespace {

constexpr char kManager[] = "manager";

std::string Arguments(std::initializer_list<BSTR> texts) {
    std::string joined;
    for (BSTR text : texts) {
        if (!joined.empty()) {
            joined += ",";
        }
        joined += text == nullptr ? "null" : "\"" + Utf16ToUtf8(TextOf(text)) + "\"";
    }
    return joined;
}

// The component object. Cookies live per manager, keyed by their first two texts (address and
// name); the third is the value.
class BrowserManager final : public ComObject<ICefBrowserManager> {
public:
    explicit BrowserManager(IUnknown* outer)
        : ComObject(outer), token_(Hooks().liveObjects, this, "manager") {}

    HRESULT Initialize(BSTR configuration) override {
        HRESULT hr = CheckManagerConfiguration(configuration);
        if (SUCCEEDED(hr)) {
            hr = Failure("Initialize");
        }
        if (SUCCEEDED(hr)) {
            std::lock_guard<std::mutex> hold(lock_);
            initialized_ = true;
            shutDown_ = false;
        }
        Journal("Initialize", Arguments({configuration}), hr);
        return hr;
    }

    HRESULT Shutdown() override {
        {
            std::lock_guard<std::mutex> hold(lock_);
            shutDown_ = true;
        }
        Journal("Shutdown", "", S_OK);
        return S_OK;
    }

    HRESULT NeedsInitialize() override {
        std::lock_guard<std::mutex> hold(lock_);
        return initialized_ ? S_OK : S_FALSE;
    }

    HRESULT CreateBrowser(ICefBrowser** browser) override {
        HRESULT hr = browser == nullptr ? E_POINTER : S_OK;
        if (SUCCEEDED(hr)) {
            *browser = nullptr;
            std::lock_guard<std::mutex> hold(lock_);
            hr = initialized_ && !shutDown_ ? S_OK : E_UNEXPECTED;
        }
        if (SUCCEEDED(hr)) {
            hr = Failure("CreateBrowser");
        }
        if (SUCCEEDED(hr)) {
            hr = CreateBrowserObject(browser);
        }
        Journal("CreateBrowser", "", hr);
        return hr;
    }

    HRESULT DeleteCookie(BSTR first, BSTR second, BSTR third) override {
        HRESULT hr = Failure("DeleteCookie");
        if (SUCCEEDED(hr)) {
            std::lock_guard<std::mutex> hold(lock_);
            hr = cookies_.erase({TextOf(first), TextOf(second)}) != 0 ? S_OK : S_FALSE;
        }
        Journal("DeleteCookie", Arguments({first, second, third}), hr);
        return hr;
    }

    HRESULT GetVersion(BSTR* version) override {
        if (version == nullptr) {
            return E_POINTER;
        }
        std::u16string text;
        {
            BrowserHooks& hooks = Hooks();
            std::lock_guard<std::mutex> hold(hooks.lock);
            text = hooks.versionText.empty() ? kDefaultVersionText : hooks.versionText;
        }
        *version = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *version != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT SetCookie(BSTR first, BSTR second, BSTR third) override {
        HRESULT hr = SysStringLen(first) == 0 ? E_INVALIDARG : Failure("SetCookie");
        if (SUCCEEDED(hr)) {
            std::lock_guard<std::mutex> hold(lock_);
            cookies_[{TextOf(first), TextOf(second)}] = TextOf(third);
        }
        Journal("SetCookie", Arguments({first, second, third}), hr);
        return hr;
    }

private:
    static HRESULT Failure(std::string_view operation) {
        return Hooks().failures.Take(operation, kManager, kManager);
    }
    static void Journal(std::string operation, std::string arguments, HRESULT result) {
        Hooks().journal.Record(kManager, std::move(operation), std::move(arguments), result);
    }

    std::mutex lock_;
    bool initialized_ = false;
    bool shutDown_ = false;
    std::map<std::pair<std::u16string, std::u16string>, std::u16string> cookies_;
    LiveObjectToken token_;
};

std::atomic<BrowserEngine>& ChosenEngine() {
    static std::atomic<BrowserEngine> engine{BrowserEngine::Scripted};
    return engine;
}

// Each manager runs its pages where the choice says when it is made.
HRESULT CreateManager(IUnknown* outer, REFIID riid, void** out) {
    return ChosenEngine().load() == BrowserEngine::Chromium
               ? haldor::chromium::CreateChromiumManager(outer, riid, out)
               : CreateInstanceOf<BrowserManager>(outer, riid, out);
}

}  // namespace

HRESULT RegisterBrowserComponent() {
    HRESULT hr = RegisterComClass(CLSID_CefBrowserManager, CreateManager);
    return SUCCEEDED(hr) ? S_OK : hr;
}

void SetBrowserEngine(BrowserEngine engine) {
    ChosenEngine().store(engine);
}

BrowserEngine UseInstalledBrowser() {
    const std::string path = haldor::chromium::InstalledBrowserPath();
    if (path.empty()) {
        WriteDebugLog(
            "browser: pages run in the scripted stand-in (no headless Chromium is installed, or "
            "HALDOR_BROWSER=scripted): nothing is fetched or run");
        SetBrowserEngine(BrowserEngine::Scripted);
        return BrowserEngine::Scripted;
    }
    WriteDebugLogF(u"browser: pages run in the headless Chromium at %S", path.c_str());
    SetBrowserEngine(BrowserEngine::Chromium);
    return BrowserEngine::Chromium;
}
