#include "engines/browser/browser_core.h"

#include <utility>

#include "engines/browser/browser_hooks.h"
#include "engines/browser/owned_bstr.h"
#include "engines/browser/solid_frame.h"
#include "platform/d3d/shared_texture_table.h"

namespace {

using browser_testing::TestPage;

std::shared_ptr<TestPage> PageInstalledFor(const std::u16string& url) {
    BrowserHooks& hooks = Hooks();
    std::lock_guard<std::mutex> hold(hooks.lock);
    auto found = hooks.pages.find(url);
    return found != hooks.pages.end() ? found->second : nullptr;
}

// The load steps as a host sees them: before navigation, the new address, the function list and
// the main frame's script context, load start, then load end or load error and the title, unless
// the page holds the load.
void DeliverLoad(BrowserCore& core, ICefBrowserCB* callback, const std::u16string& url,
                 const TestPage::LoadPlan& plan) {
    if (callback == nullptr) {
        return;
    }
    OwnedBstr address(url);
    callback->OnBeforeNavigation(address.Get());
    callback->OnAddressChange(address.Get());
    OwnedBstr names;
    std::u16string functionNames;
    if (callback->GetFunctionNames(names.Receive()) == S_OK) {
        functionNames = TextOf(names.Get());
    }
    {
        std::lock_guard<std::mutex> hold(core.lock);
        core.record.functionNames = std::move(functionNames);
    }
    OwnedBstr mainFrame(std::u16string{});
    callback->OnScriptContextCreated(mainFrame.Get());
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

void BrowserCore::StartFrames(UINT rate) {
    std::lock_guard<std::mutex> hold(lock);
    record.frameRate = rate;
    if (pump_ == nullptr) {
        pump_ = std::make_unique<FramePump>(Hooks().liveObjects, [this] { QueuePaint(); });
    }
    if (!record.hidden) {
        pump_->Run(rate);
    }
}

void BrowserCore::SetHidden(bool hidden) {
    std::lock_guard<std::mutex> hold(lock);
    const bool changed = record.hidden != hidden;
    record.hidden = hidden;
    if (pump_ == nullptr || !changed) {
        return;
    }
    if (hidden) {
        pump_->Pause();
    } else {
        pump_->Run(record.frameRate);
    }
}

void BrowserCore::QueuePaint() {
    if (paintQueued_.exchange(true)) {
        return;
    }
    const bool queued = PostToHost([this](ICefBrowserCB*, ICefBrowserRenderCB* render) {
        paintQueued_ = false;
        PaintFrame(render);
    });
    if (!queued) {
        paintQueued_ = false;
    }
}

HRESULT BrowserCore::PaintFrame(ICefBrowserRenderCB* render) {
    if (render == nullptr) {
        return E_UNEXPECTED;
    }
    LONG width, height;
    DWORD color;
    bool accelerated;
    std::shared_ptr<TestPage> shown;
    {
        std::lock_guard<std::mutex> hold(lock);
        width = record.width;
        height = record.height;
        color = record.backgroundColor;
        accelerated = record.accelerated;
        shown = page;
    }
    HANDLE texture = nullptr;
    if (shown != nullptr) {
        const TestPage::Look look = shown->CurrentLook();
        color = look.color.value_or(color);
        texture = look.texture;
    }
    if (width == 0 || height == 0) {
        return S_FALSE;
    }
    std::vector<BYTE> pixels = SolidFrame(width, height, color);
    HRESULT hr;
    if (accelerated && texture != nullptr) {
        if (!SharedTextures().Write(texture, width, height, std::move(pixels))) {
            return E_HANDLE;
        }
        hr = render->OnAcceleratedPaint(texture, 0, width, height);
    } else {
        hr = render->OnPaint(pixels.data(), width, height);
    }
    std::lock_guard<std::mutex> hold(lock);
    ++record.framesPainted;
    return hr;
}

void BrowserCore::Close() {
    std::unique_ptr<FramePump> stoppedPump;
    {
        std::lock_guard<std::mutex> hold(lock);
        stoppedPump = std::move(pump_);
    }
    // The pump only queues work on the thread, so it goes first.
    stoppedPump = nullptr;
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
