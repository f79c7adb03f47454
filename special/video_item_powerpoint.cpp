#include "special/video_item_powerpoint.h"

#include "platform/com/class_table.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_surface.h"
#include "sources/video_source.h"
#include "special/automation_members.h"

using haldor::special::AutomationValue;
using haldor::special::CallMember;
using haldor::special::GetIntMember;
using haldor::special::GetObjectMember;
using haldor::special::InvokeMember;
using haldor::special::PutFlagMember;
using haldor::special::PutIntMember;

namespace {

// The show's settings: advanced by hand, shown in a window, without scroll bar.
constexpr INT kManualAdvance = 1;
constexpr INT kShowInWindow = 2;
// The view's states.
constexpr INT kViewRunning = 1;
constexpr INT kViewPaused = 2;
// What the restyle takes away from the root window: maximised, caption and sizing frame.
constexpr LONG_PTR kHiddenShowStyleMask = 0xFE3BFFFF;

HWND WindowOf(IDispatch* showWindow, HRESULT& hr) {
    INT handle = 0;
    hr = GetIntMember(showWindow, u"HWND", handle);
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(handle));
}

// Keeps the show's window out of sight and out of the way: fully transparent, click-through,
// without frame or task-bar button, and maximised so the captured parent has the show's size.
void HideShowWindow(HWND showWindow) {
    const HWND root = GetAncestor(showWindow, GA_ROOT);
    const LONG_PTR extended = GetWindowLongPtrW(root, GWL_EXSTYLE);
    SetWindowLongPtrW(root, GWL_EXSTYLE,
                      (extended & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_LAYERED |
                          WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT);
    SetLayeredWindowAttributes(root, 0, 0, LWA_ALPHA);
    SetWindowLongPtrW(root, GWL_STYLE, GetWindowLongPtrW(root, GWL_STYLE) & kHiddenShowStyleMask);
    SetWindowPos(root, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SendMessageW(root, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

}  // namespace

CVideoItemPowerPoint::CVideoItemPowerPoint(CVideoSource& source)
    : Automation(std::make_unique<PowerPointAutomation>()), Source(&source) {}

CVideoItemPowerPoint::~CVideoItemPowerPoint() {
    Close();
    Automation->SlideShowView.Reset();
    Automation->SlideShowWindow.Reset();
    Automation->Presentation.Reset();
    Automation->Application.Reset();
}

void CVideoItemPowerPoint::Close() {
    if (Automation->Presentation && FAILED(CallMember(Automation->Presentation.Get(), u"Close"))) {
        return;  // a presentation that did not close keeps the program open
    }
    ComPtr<IDispatch> presentations;
    INT open = 0;
    if (Automation->Application &&
        SUCCEEDED(
            GetObjectMember(Automation->Application.Get(), u"Presentations", presentations)) &&
        presentations && SUCCEEDED(GetIntMember(presentations.Get(), u"Count", open)) &&
        open == 0) {
        CallMember(Automation->Application.Get(), u"Quit");
    }
}

HRESULT CVideoItemPowerPoint::StartSlideShow(const CString& path) {
    Automation->Application.Reset();
    ComPtr<IUnknown> program;
    HRESULT hr = CoCreateInstance(CLSID_SlideShowApplication, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(program.GetAddressOf()));
    if (SUCCEEDED(hr)) {
        hr = program.As(&Automation->Application);
    }
    if (SUCCEEDED(hr)) {
        hr = RunShow(path);
    } else {
        Automation->Application.Reset();
    }
    m_startFailure = hr;
    return SUCCEEDED(hr) ? S_OK : S_FALSE;
}

HRESULT CVideoItemPowerPoint::RunShow(const CString& path) {
    ComPtr<IDispatch> presentations;
    HRESULT hr = GetObjectMember(Automation->Application.Get(), u"Presentations", presentations);
    if (SUCCEEDED(hr)) {
        VARIANT opened;
        VariantInit(&opened);
        // Read-write, titled, without a window of its own.
        hr = InvokeMember(presentations.Get(), u"Open", DISPATCH_METHOD,
                          {AutomationValue::Text(path), AutomationValue::Int(0),
                           AutomationValue::Int(0), AutomationValue::Int(0)},
                          &opened);
        if (SUCCEEDED(hr)) {
            hr = haldor::special::DispatchOf(opened, Automation->Presentation);
        }
        VariantClear(&opened);
    }
    if (SUCCEEDED(hr) && !Automation->Presentation) {
        hr = E_FAIL;
    }
    ComPtr<IDispatch> settings;
    if (SUCCEEDED(hr)) {
        hr = GetObjectMember(Automation->Presentation.Get(), u"SlideShowSettings", settings);
    }
    if (SUCCEEDED(hr)) {
        hr = PutIntMember(settings.Get(), u"AdvanceMode", kManualAdvance);
    }
    if (SUCCEEDED(hr)) {
        hr = PutIntMember(settings.Get(), u"ShowType", kShowInWindow);
    }
    if (SUCCEEDED(hr)) {
        hr = PutFlagMember(settings.Get(), u"ShowScrollbar", 0);
    }
    if (SUCCEEDED(hr)) {
        VARIANT window;
        VariantInit(&window);
        hr = InvokeMember(settings.Get(), u"Run", DISPATCH_METHOD, {}, &window);
        if (SUCCEEDED(hr)) {
            hr = haldor::special::DispatchOf(window, Automation->SlideShowWindow);
        }
        VariantClear(&window);
    }
    if (SUCCEEDED(hr) && !Automation->SlideShowWindow) {
        hr = E_FAIL;
    }
    HWND showWindow = nullptr;
    if (SUCCEEDED(hr)) {
        showWindow = WindowOf(Automation->SlideShowWindow.Get(), hr);
    }
    if (SUCCEEDED(hr)) {
        CaptureWindow = GetParent(showWindow);
        hr = CaptureWindow != nullptr ? S_OK : E_FAIL;
    }
    if (FAILED(hr)) {
        return hr;
    }
    HideShowWindow(showWindow);
    hr = GetObjectMember(Automation->SlideShowWindow.Get(), u"View", Automation->SlideShowView);
    if (SUCCEEDED(hr) && !Automation->SlideShowView) {
        hr = E_FAIL;
    }
    if (FAILED(hr)) {
        return hr;
    }
    const int start = Source->RememberPosition != 0 ? static_cast<int>(Source->LastPosition) : 0;
    CurrentSlide = start;
    GoToSlide(start);  // a refused jump leaves the show where the program started it
    return S_OK;
}

HRESULT CVideoItemPowerPoint::GetSlideCount(int& count) {
    if (!Automation->Presentation) {
        return kSlideShowNotFound;
    }
    ComPtr<IDispatch> slides;
    HRESULT hr = GetObjectMember(Automation->Presentation.Get(), u"Slides", slides);
    if (SUCCEEDED(hr)) {
        hr = GetIntMember(slides.Get(), u"Count", count);
    }
    return hr;
}

HRESULT CVideoItemPowerPoint::GoToSlide(int index) {
    int count = 0;
    if (const HRESULT hr = GetSlideCount(count); FAILED(hr)) {
        return hr;
    }
    if (index < 0 || index >= count) {
        return kSlideOutOfRange;
    }
    IDispatch* view = Automation->SlideShowView.Get();
    if (view == nullptr) {
        return kSlideShowNotFound;
    }
    HRESULT hr =
        CallMember(view, u"GotoSlide", {AutomationValue::Int(index + 1), AutomationValue::Int(-1)});
    if (SUCCEEDED(hr)) {
        hr = PutIntMember(view, u"State", kViewPaused);
    }
    if (SUCCEEDED(hr)) {
        hr = CallMember(view, u"ResetSlideTime");
    }
    if (SUCCEEDED(hr)) {
        hr = PutIntMember(view, u"State", kViewRunning);
    }
    if (SUCCEEDED(hr)) {
        ShowSlide(index);
    }
    return hr;
}

void CVideoItemPowerPoint::ShowSlide(int index) {
    if (Source->RememberPosition != 0) {
        Source->LastPosition = index;
    }
    CurrentSlide = index;
}

HRESULT CVideoItemPowerPoint::MoveRelative(const WCHAR* member) {
    IDispatch* view = Automation->SlideShowView.Get();
    INT position = 0;
    HRESULT hr = CallMember(view, member);
    if (SUCCEEDED(hr)) {
        hr = GetIntMember(view, u"CurrentShowPosition", position);
    }
    if (SUCCEEDED(hr)) {
        ShowSlide(position - 1);
    }
    return hr;
}

HRESULT CVideoItemPowerPoint::SlideAt(int index, ComPtr<IDispatch>& slide) {
    ComPtr<IDispatch> slides;
    HRESULT hr = GetObjectMember(Automation->Presentation.Get(), u"Slides", slides);
    if (SUCCEEDED(hr)) {
        hr = GetObjectMember(slides.Get(), u"Item", slide, {AutomationValue::Int(index + 1)});
    }
    return SUCCEEDED(hr) && !slide ? E_POINTER : hr;
}
