#include "platform/ui/foreign_windows.h"

#include <memory>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/kernel/threads.h"
#include "platform/ui/input_state.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_surface.h"
#include "platform/ui/window_table.h"

using haldor::ui::FindWindowLocked;
using haldor::ui::Window;

namespace {

Window* ForeignWindowLocked(HWND hwnd) {
    Window* window = FindWindowLocked(hwnd);
    return window && window->processId != 0 ? window : nullptr;
}

void ApplyLocked(Window& window, const haldor::ui::testing::ForeignWindow& data) {
    if (!window.windowClass || window.windowClass->name != data.className) {
        // Another program's class: a record of its own, never registered in ours.
        window.windowClass = std::make_shared<haldor::ui::WindowClass>();
        window.windowClass->name = data.className;
    }
    window.text = data.title;
    window.processId = data.processId;
    window.threadId = data.threadId;
    window.rect = data.rect;
    window.normalRect = data.rect;
    DWORD state = (data.visible ? WS_VISIBLE : 0) | (data.iconic ? WS_MINIMIZE : 0);
    window.style = (window.style & ~(WS_VISIBLE | WS_MINIMIZE)) | state;
    window.exStyle = data.layeredAlpha < 255 ? (window.exStyle | WS_EX_LAYERED)
                                             : (window.exStyle & ~WS_EX_LAYERED);
    window.layeredAlpha = data.layeredAlpha;
    window.layeredFlags = data.layeredAlpha < 255 ? LWA_ALPHA : 0;
    window.cloaked = data.cloaked;
    window.immersive = data.immersive;
    window.applicationId = data.applicationId;
}

bool IsAnotherProcess(DWORD processId) {
    return processId != 0 && processId != GetCurrentProcessId();
}

void CollectTreeLocked(HWND hwnd, std::vector<HWND>& found) {
    found.push_back(hwnd);
    if (Window* window = FindWindowLocked(hwnd)) {
        for (HWND child : window->children) {
            CollectTreeLocked(child, found);
        }
    }
}

}  // namespace

HRESULT DwmGetWindowAttribute(HWND hwnd, DWORD attribute, void* value, DWORD size) {
    if (!value) {
        return E_POINTER;
    }
    if (attribute != DWMWA_CLOAKED || size != sizeof(DWORD)) {
        return E_INVALIDARG;
    }
    auto lock = haldor::ui::LockWindows();
    Window* window = FindWindowLocked(hwnd);
    if (!window) {
        return E_HANDLE;
    }
    *static_cast<DWORD*>(value) = window->cloaked ? DWM_CLOAKED_APP : 0;
    return S_OK;
}

namespace haldor::ui {

bool ApplicationIdOfWindow(HWND hwnd, std::u16string* id) {
    auto lock = LockWindows();
    Window* window = FindWindowLocked(hwnd);
    if (!window || window->applicationId.empty()) {
        return false;
    }
    if (id) {
        *id = window->applicationId;
    }
    return true;
}

namespace testing {

HWND CreateForeignWindow(const ForeignWindow& data) {
    if (!IsAnotherProcess(data.processId)) {
        return nullptr;
    }
    auto lock = LockWindows();
    if (data.parent && !ForeignWindowLocked(data.parent)) {
        return nullptr;
    }
    auto window = std::make_shared<Window>();
    ApplyLocked(*window, data);
    if (data.parent) {
        window->style |= WS_CHILD;
        window->parent = data.parent;
    }
    return AddWindowLocked(std::move(window));
}

bool SetForeignWindow(HWND hwnd, const ForeignWindow& data) {
    if (!IsAnotherProcess(data.processId)) {
        return false;
    }
    auto lock = LockWindows();
    Window* window = ForeignWindowLocked(hwnd);
    if (!window) {
        return false;
    }
    ApplyLocked(*window, data);
    return true;
}

bool DestroyForeignWindow(HWND hwnd) {
    std::vector<HWND> tree;
    {
        auto lock = LockWindows();
        if (!ForeignWindowLocked(hwnd)) {
            return false;
        }
        CollectTreeLocked(hwnd, tree);
        // Children go first, so each one still finds its parent's child list.
        for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
            RemoveWindowLocked(*it);
        }
    }
    for (HWND gone : tree) {
        ForgetInputWindow(gone);
    }
    return true;
}

}  // namespace testing
}  // namespace haldor::ui
