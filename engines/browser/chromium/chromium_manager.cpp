#include "engines/browser/chromium/chromium_manager.h"

#include <mutex>

#include "common/util/debug_log.h"
#include "engines/browser/browser_configuration.h"
#include "engines/browser/chromium/browser_process.h"
#include "engines/browser/chromium/browser_switches.h"
#include "engines/browser/chromium/chromium_browser.h"
#include "engines/browser/chromium/chromium_page.h"
#include "engines/browser/owned_bstr.h"
#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/text/convert.h"

namespace haldor::chromium {

namespace {

constexpr unsigned kCookieAnswerMs = 10000;

// Managers share the browser process: a cookie set through one reaches the pages of all.
class ChromiumManager final : public ComObject<ICefBrowserManager> {
public:
    explicit ChromiumManager(IUnknown* outer) : ComObject(outer) {}

    HRESULT Initialize(BSTR configuration) override {
        ManagerSettings settings;
        if (HRESULT hr = ReadManagerSettings(configuration, &settings); FAILED(hr)) {
            return hr;
        }
        std::lock_guard hold(lock_);
        options_.extraSwitches = AllowedConfiguredSwitches(settings.commandLine);
        options_.userAgent = Utf16ToUtf8(settings.userAgent);
        options_.fileAccessFromFiles = settings.fileAccessFromFiles;
        options_.showOutput = settings.logOutput;
        initialized_ = true;
        shutDown_ = false;
        return S_OK;
    }

    HRESULT Shutdown() override {
        std::shared_ptr<BrowserProcess> process;
        {
            std::lock_guard hold(lock_);
            shutDown_ = true;
            process = std::move(process_);
        }
        // At the program's end: the browser process ends with the component, whoever else
        // still holds it.
        if (process) {
            process->End();
        }
        return S_OK;
    }

    HRESULT NeedsInitialize() override {
        std::lock_guard hold(lock_);
        return initialized_ ? S_OK : S_FALSE;
    }

    HRESULT CreateBrowser(ICefBrowser** browser) override {
        if (browser == nullptr) {
            return E_POINTER;
        }
        *browser = nullptr;
        {
            std::lock_guard hold(lock_);
            if (!initialized_ || shutDown_) {
                return E_UNEXPECTED;
            }
        }
        std::shared_ptr<BrowserProcess> process = Process();
        if (!process) {
            return E_FAIL;
        }
        ComPtr<ICefBrowser> made = MakeChromiumBrowser(std::make_shared<ChromiumPage>(process));
        if (!made) {
            return E_OUTOFMEMORY;
        }
        *browser = made.Detach();
        return S_OK;
    }

    HRESULT DeleteCookie(BSTR first, BSTR second, BSTR) override {
        // An expired cookie of the same address and name takes the old one's place and goes.
        return ChangeCookie(first, second, nullptr, true);
    }

    HRESULT GetVersion(BSTR* version) override {
        if (version == nullptr) {
            return E_POINTER;
        }
        std::shared_ptr<BrowserProcess> process = Process();
        if (!process) {
            return E_FAIL;
        }
        const std::u16string& text = process->VersionText();
        *version = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *version != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT SetCookie(BSTR first, BSTR second, BSTR third) override {
        return ChangeCookie(first, second, third, false);
    }

private:
    // The shared browser process, started on first need; null (logged) when it cannot run.
    std::shared_ptr<BrowserProcess> Process() {
        BrowserProcessOptions options;
        {
            std::lock_guard hold(lock_);
            if (shutDown_) {
                return nullptr;
            }
            if (process_ && process_->Running()) {
                return process_;
            }
            options = options_;
        }
        std::string failure;
        std::shared_ptr<BrowserProcess> process = BrowserProcess::Shared(options, &failure);
        if (!process) {
            WriteDebugLogF(u"browser: %S", failure.c_str());
            return nullptr;
        }
        std::lock_guard hold(lock_);
        process_ = process;
        return process;
    }

    HRESULT ChangeCookie(BSTR address, BSTR name, BSTR value, bool remove) {
        if (SysStringLen(address) == 0 || SysStringLen(name) == 0) {
            return E_INVALIDARG;
        }
        std::shared_ptr<BrowserProcess> process = Process();
        if (!process) {
            return E_FAIL;
        }
        nlohmann::json cookie = {{"url", Utf16ToUtf8(TextOf(address))},
                                 {"name", Utf16ToUtf8(TextOf(name))},
                                 {"value", Utf16ToUtf8(TextOf(value))}};
        if (remove) {
            cookie["expires"] = 1;
        }
        const DevToolsReply reply = process->Connection().Call(
            "Storage.setCookies", {{"cookies", nlohmann::json::array({cookie})}}, "",
            kCookieAnswerMs);
        return reply.ok ? S_OK : E_FAIL;
    }

    std::mutex lock_;  // guards what follows
    bool initialized_ = false;
    bool shutDown_ = false;
    BrowserProcessOptions options_;
    std::shared_ptr<BrowserProcess> process_;
};

}  // namespace

HRESULT CreateChromiumManager(IUnknown* outer, REFIID riid, void** out) {
    return CreateInstanceOf<ChromiumManager>(outer, riid, out);
}

}  // namespace haldor::chromium
