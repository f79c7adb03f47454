#include "engines/browser/browser_core.h"

#include <utility>

#include "engines/browser/browser_hooks.h"
#include "engines/browser/owned_bstr.h"

namespace {

using browser_testing::TestPage;

std::shared_ptr<TestPage> PageInstalledFor(const std::u16string& url) {
    BrowserHooks& hooks = Hooks();
    std::lock_guard<std::mutex> hold(hooks.lock);
    auto found = hooks.pages.find(url);
    return found != hooks.pages.end() ? found->second : nullptr;
}

// The load steps as a host sees them: before navigation, the function list, load start, then
// load end or load error and the title, unless the page holds the load.
void DeliverLoad(BrowserCore& core, ICefBrowserCB* callback, const std::u16string& url,
                 const TestPage::LoadPlan& plan) {
    if (callback == nullptr) {
        return;
    }
    OwnedBstr address(url);
    callback->OnBeforeNavigation(address.Get());
    OwnedBstr names;
    std::u16string functionNames;
    if (callback->GetFunctionNames(names.Receive()) == S_OK) {
        functionNames = TextOf(names.Get());
    }
    {
        std::lock_guard<std::mutex> hold(core.lock);
        core.record.functionNames = std::move(functionNames);
    }
    callback->OnLoadStart(address.Get());
    if (plan.hold) {
        return;
    }
    if (plan.errorCode != 0) {
        OwnedBstr text(plan.errorText);
        callback->OnLoadError(address.Get(), plan.errorCode, address.Get(), text.Get());
        return;
    }
    callback->OnLoadEnd(address.Get(), 200);
    if (!plan.title.empty()) {
        {
            std::lock_guard<std::mutex> hold(core.lock);
            core.record.title = plan.title;
        }
        OwnedBstr title(plan.title);
        callback->OnTitleChange(title.Get());
    }
}

}  // namespace

BrowserCore::BrowserCore(std::string id) : id_(std::move(id)), thread_(Hooks().liveObjects) {
    record.id = id_;
    pageFrames.insert(u"");
}

BrowserCore::~BrowserCore() = default;

bool BrowserCore::PostToHost(HostCall call) {
    std::weak_ptr<BrowserCore> weak = weak_from_this();
    return thread_.Post([weak, call = std::move(call)] {
        if (auto self = weak.lock()) {
            self->CallHostHere(call);
        }
    });
}

void BrowserCore::CallHostHere(const HostCall& call) {
    ComPtr<ICefBrowserCB> heldCallback;
    ComPtr<ICefBrowserRenderCB> heldRender;
    {
        std::lock_guard<std::mutex> hold(lock);
        heldCallback = callback;
        heldRender = renderCallback;
    }
    call(heldCallback.Get(), heldRender.Get());
}

bool BrowserCore::WaitIdle(unsigned timeoutMs) {
    return thread_.WaitIdle(timeoutMs);
}

void BrowserCore::Load(std::u16string url, std::u16string content) {
    std::shared_ptr<TestPage> shown = PageInstalledFor(url);
    if (shown == nullptr) {
        shown = std::make_shared<TestPage>();
    }
    TestPage::LoadPlan plan = shown->Show(shared_from_this(), url);
    std::shared_ptr<TestPage> previous;
    {
        std::lock_guard<std::mutex> hold(lock);
        previous = std::exchange(page, shown);
        record.url = url;
        record.content = std::move(content);
        record.frames[u""].navigations.push_back(url);
        pageFrames = {u""};
        for (const auto& [name, address] : plan.frames) {
            pageFrames.insert(name);
            record.frames[name].navigations.push_back(address);
        }
    }
    PostToHost([this, url = std::move(url), plan = std::move(plan)](ICefBrowserCB* callback,
                                                                    ICefBrowserRenderCB*) {
        DeliverLoad(*this, callback, url, plan);
    });
}

bool BrowserCore::HasFrame(const std::u16string& frame) {
    std::lock_guard<std::mutex> hold(lock);
    return pageFrames.count(frame) != 0;
}

void BrowserCore::Close() {
    thread_.Stop();
    ComPtr<ICefBrowserCB> droppedCallback;
    ComPtr<ICefBrowserRenderCB> droppedRender;
    std::shared_ptr<TestPage> droppedPage;
    {
        std::lock_guard<std::mutex> hold(lock);
        droppedCallback = std::move(callback);
        droppedRender = std::move(renderCallback);
        droppedPage = std::move(page);
        record.hasCallback = false;
        record.hasRenderCallback = false;
    }
}
