// The process-wide hooks and the read-back of browser_component_testing.h.
#include <utility>

#include "engines/browser/browser_core.h"
#include "engines/browser/browser_hooks.h"
#include "engines/browser/browser_object.h"
#include "platform/d3d/shared_texture_table.h"

BrowserHooks& Hooks() {
    // Never destroyed: a browser thread ending after the program's static destruction still
    // leaves the live-object registry.
    static BrowserHooks* hooks = new BrowserHooks();
    return *hooks;
}

namespace browser_testing {

CallJournal& Journal() {
    return Hooks().journal;
}

ScriptedFailures& Failures() {
    return Hooks().failures;
}

LiveObjectRegistry& LiveObjects() {
    return Hooks().liveObjects;
}

void SetVersionText(std::u16string version) {
    BrowserHooks& hooks = Hooks();
    std::lock_guard<std::mutex> hold(hooks.lock);
    hooks.versionText = std::move(version);
}

void SetUnresponsiveAfter(unsigned milliseconds) {
    Hooks().unresponsiveMs.store(milliseconds);
}

HANDLE CreateSharedTexture() {
    return SharedTextures().Add();
}

bool ReleaseSharedTexture(HANDLE texture) {
    return SharedTextures().Remove(texture);
}

std::optional<TextureSnapshot> ReadSharedTexture(HANDLE texture) {
    std::optional<SharedTexture> found = SharedTextures().Read(texture);
    if (!found) {
        return std::nullopt;
    }
    return TextureSnapshot{found->width, found->height, std::move(found->pixels)};
}

void ResetHooks() {
    BrowserHooks& hooks = Hooks();
    SharedTextures().Clear();
    hooks.journal.Clear();
    hooks.failures.Clear();
    std::map<std::u16string, std::shared_ptr<TestPage>> released;
    {
        std::lock_guard<std::mutex> hold(hooks.lock);
        released.swap(hooks.pages);
        hooks.versionText.clear();
    }
}

void InstallPage(std::u16string url, std::shared_ptr<TestPage> page) {
    BrowserHooks& hooks = Hooks();
    std::shared_ptr<TestPage> replaced;
    std::lock_guard<std::mutex> hold(hooks.lock);
    if (page == nullptr) {
        auto found = hooks.pages.find(url);
        if (found != hooks.pages.end()) {
            replaced = std::move(found->second);
            hooks.pages.erase(found);
        }
        return;
    }
    replaced = std::exchange(hooks.pages[std::move(url)], std::move(page));
}

std::optional<BrowserSnapshot> Inspect(ICefBrowser* browser) {
    std::shared_ptr<BrowserCore> core = CoreOf(browser);
    if (core == nullptr) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> hold(core->lock);
    return core->record;
}

std::shared_ptr<TestPage> PageOf(ICefBrowser* browser) {
    std::shared_ptr<BrowserCore> core = CoreOf(browser);
    if (core == nullptr) {
        return nullptr;
    }
    auto blank = std::make_shared<TestPage>();
    std::u16string url;
    {
        std::lock_guard<std::mutex> hold(core->lock);
        if (core->page != nullptr) {
            return core->page;
        }
        core->page = blank;
        url = core->record.url;
    }
    blank->Show(core, url);
    return blank;
}

}  // namespace browser_testing
