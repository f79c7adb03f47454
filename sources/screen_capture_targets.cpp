#include "sources/screen_capture_targets.h"

#include <cstdint>
#include <vector>

#include "app/window_identity.h"
#include "common/xml/serialize_node.h"
#include "common/xml/xml_parser2.h"
#include "dialogs/monitor_layout.h"
#include "dialogs/window_process_helpers.h"
#include "platform/text/number_parse.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "records/screen_source_record.h"

namespace {

constexpr WCHAR kFrameHostSuffix[] = u"\\applicationframehost.exe";
constexpr WCHAR kChromeRenderClass[] = u"Chrome_RenderWidgetHostHWND";
constexpr int kScreenClassRoom = 32;

HWND WindowOfHandle(INT64 handle) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle));
}

INT64 HandleOfWindow(HWND window) {
    return static_cast<INT64>(reinterpret_cast<std::intptr_t>(window));
}

bool EndsWithFrameHost(const CString& module) {
    const int length = static_cast<int>(std::char_traits<WCHAR>::length(kFrameHostSuffix));
    CString tail = module.Right(length);
    return module.GetLength() >= length && tail.CompareNoCase(kFrameHostSuffix) == 0;
}

// A window whose parent is the desktop itself: that parent has neither a parent nor an owner.
bool IsTopLevelScreenWindow(HWND window) {
    if (window == nullptr || !IsWindow(window)) {
        return false;
    }
    HWND parent = GetAncestor(window, GA_PARENT);
    return parent == nullptr ||
           (GetParent(parent) == nullptr && GetWindow(parent, GW_OWNER) == nullptr);
}

CString LowerImagePath(HWND window) {
    CString path;
    GetWindowProcessImageName(window, path);
    path.MakeLower();
    return path;
}

CString LowerApplicationId(HWND window) {
    CString id;
    GetWindowAppUserModelId(window, id);
    id.MakeLower();
    return id;
}

bool SameApplication(const CString& module, HWND window) {
    return module == LowerImagePath(window) || module == LowerApplicationId(window);
}

// Whether the stored window still is the one the description names; with title tracking the
// stored title follows the window's.
bool StoredWindowFits(CScreenSourceXML& screen, const CVideoSourcePlace& settings) {
    HWND window = WindowOfHandle(screen.hwnd);
    if (EndsWithFrameHost(screen.module) || screen.hwnd == 0 || !IsTopLevelScreenWindow(window) ||
        !SameApplication(screen.module, window)) {
        return false;
    }
    CString title;
    GetWindowTextString(window, title);
    if (settings.ScrCapTrackWindowTitle != 0) {
        screen.window = title;
    } else if (title != screen.window) {
        return false;
    }
    return IsWindowVisible(window) != FALSE;
}

struct CapturableWindow {
    HWND window;
    bool sameApplication;
};

// Looks for the description's window again among the capturable windows: same application
// and title, then (tracking titles) same application and class, then same application alone.
void SearchScreenWindow(CScreenSourceXML& screen, const CVideoSourcePlace& settings, INT& changed) {
    std::vector<HWND> listed;
    EnumTopLevelWindows(EnumCapturableWindowsProc, reinterpret_cast<LPARAM>(&listed));
    std::vector<CapturableWindow> windows;
    windows.reserve(listed.size());
    for (HWND window : listed) {
        windows.push_back({window, SameApplication(screen.module, window)});
    }
    const int passes = settings.ScrCapTrackWindowTitle != 0 ? 3 : 1;
    for (int pass = 1; pass <= passes; ++pass) {
        for (const CapturableWindow& candidate : windows) {
            if (!candidate.sameApplication) {
                continue;
            }
            CString title;
            GetWindowTextString(candidate.window, title);
            CString className;
            GetWindowClassName(candidate.window, className);
            if ((pass == 1 && title != screen.window) ||
                (pass == 2 && className != screen.className)) {
                continue;
            }
            if (HandleOfWindow(candidate.window) == screen.hwnd) {
                changed = 0;
            }
            screen.hwnd = HandleOfWindow(candidate.window);
            screen.window = title;
            screen.className = className;
            return;
        }
    }
    if (screen.hwnd == 0) {
        changed = 0;
    }
    screen.hwnd = 0;
}

HRESULT RewriteScreenText(CVideoSourcePlace& settings, const CScreenSourceXML& screen) {
    CJXXMLParser2 text;
    HRESULT hr = text.LoadXml(settings.item.GetString());
    if (FAILED(hr)) {
        return hr;
    }
    hr = text.SetValues({
        {u"module", screen.module},
        {u"window", screen.window},
        {u"class", screen.className},
    });
    if (SUCCEEDED(hr)) {
        hr = text.SetValueInt64(u"hwnd", screen.hwnd);
    }
    if (SUCCEEDED(hr)) {
        hr = text.SetValueInt(u"left", screen.rect.left);
    }
    if (SUCCEEDED(hr)) {
        hr = text.SetValueInt(u"top", screen.rect.top);
    }
    if (SUCCEEDED(hr)) {
        hr = text.SetValueInt(u"width", screen.rect.right - screen.rect.left);
    }
    if (SUCCEEDED(hr)) {
        hr = text.SetValueInt(u"height", screen.rect.bottom - screen.rect.top);
    }
    if (SUCCEEDED(hr)) {
        hr = text.SetValue(u"desktop", screen.desktop.GetString());
    }
    CString xml;
    if (SUCCEEDED(hr)) {
        hr = text.GetXml(xml);
    }
    if (SUCCEEDED(hr)) {
        settings.item = xml;
    }
    return hr;
}

}  // namespace

HRESULT FillScreenSourceXml(CVideoSourcePlace& settings, INT& changed) {
    changed = 0;
    CScreenSourceXML screen;
    {
        CXMLSerializeNode document(true, 0);
        if (document.LoadDocument(settings.item, false)) {
            CXMLSerializeNode root = document.GetChild(u"screen", NODE_ELEMENT, false);
            if (root.node) {
                screen.ExchangeXml(root);
            }
        }
    }
    bool frameChanged = false;
    if (EndsWithFrameHost(screen.module)) {
        HWND window = WindowOfHandle(screen.hwnd);
        if (screen.hwnd == 0 || !IsTopLevelScreenWindow(window)) {
            frameChanged = true;
            screen.hwnd = 0;
        } else if (const CString path = LowerImagePath(window); !path.IsEmpty()) {
            screen.module = path;
        }
    }
    if (!screen.module.IsEmpty() && !StoredWindowFits(screen, settings)) {
        changed = 1;
        SearchScreenWindow(screen, settings, changed);
    }
    if (frameChanged) {
        changed = 1;
    }
    const HRESULT hr = RewriteScreenText(settings, screen);
    if (FAILED(hr)) {
        return hr;
    }
    return !screen.module.IsEmpty() && screen.hwnd == 0 ? 1 : 0;
}

HRESULT DescribeScreenSource(const CString& text, CString& name) {
    CJXXMLParser2 description;
    const HRESULT hr = description.LoadXml(text.GetString());
    if (FAILED(hr)) {
        return hr;
    }
    const auto number = [&description](const WCHAR* attribute) {
        return static_cast<int>(
            ParseLong(description.GetValueString(attribute, u"0").GetString(), 10));
    };
    const int left = number(u"left");
    const int top = number(u"top");
    const int width = number(u"width");
    const int height = number(u"height");
    CString module = description.GetValueString(u"module", u"");
    module.MakeLower();
    const CString window = description.GetValueString(u"window", u"");
    const CString desktop = description.GetValueString(u"desktop", u"");
    if (!module.IsEmpty()) {
        const int slash = module.ReverseFind(u'\\');
        if (slash >= 0) {
            module = module.Mid(slash + 1);
        }
        // The rectangle is empty when its far corner does not lie beyond its near one.
        if (width <= 0 || height <= 0) {
            name.Format(u"Window \"%s\" in \"%s\" process", window.GetString(), module.GetString());
        } else {
            name.Format(u"Window region \"%s\" in \"%s\" process (%d, %d) - %d x %d",
                        window.GetString(), module.GetString(), left, top, width, height);
        }
        return S_OK;
    }
    if (desktop.IsEmpty()) {
        name.Format(u"Desktop region (%d, %d) - %d x %d", left, top, width, height);
        return S_OK;
    }
    MonitorLayout layout;
    layout.Refresh();
    const RECT* found = nullptr;
    UINT monitorNumber = 0;
    for (std::size_t k = 0; k < layout.m_monitors.size(); ++k) {
        MONITORINFOEXW info{};
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(layout.m_monitors[k].m_monitorHandle, &info) &&
            CString(info.szDevice) == desktop) {
            // A later monitor of the same name overwrites an earlier one.
            found = &layout.m_monitors[k].m_monitorRect;
            monitorNumber = static_cast<UINT>(k + 1);
        }
    }
    if (found == nullptr) {
        name = u"Desktop (not available)";
        return S_OK;
    }
    name.Format(u"Desktop %u (%d, %d) - %d x %d", monitorNumber, static_cast<int>(found->left),
                static_cast<int>(found->top), static_cast<int>(found->right - found->left),
                static_cast<int>(found->bottom - found->top));
    return S_OK;
}

BOOL FindChromeRenderChildProc(HWND child, LPARAM data) {
    auto& search = *reinterpret_cast<ChromeRenderSearch*>(data);
    if (!search.visited.insert(child).second) {
        return TRUE;
    }
    // The enumeration reaches every descendant, so each is asked once, without a walk of its
    // own below it.
    WCHAR className[kScreenClassRoom] = {};
    if (GetClassNameW(child, className, kScreenClassRoom) != 0 &&
        CString(className) == kChromeRenderClass) {
        search.found = true;
    }
    return search.found ? FALSE : TRUE;
}

bool FindChromeRenderWindow(HWND window, ChromeRenderSearch& search) {
    WCHAR className[kScreenClassRoom] = {};
    if (GetClassNameW(window, className, kScreenClassRoom) != 0 &&
        CString(className) == kChromeRenderClass) {
        return true;
    }
    search.visited.insert(window);
    EnumChildWindows(window, FindChromeRenderChildProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool UsesWindowDcCapture(const CVideoSourcePlace& settings) {
    CJXXMLParser2 description;
    if (FAILED(description.LoadXml(settings.item.GetString()))) {
        return settings.ScrCapOptCapture1 != 0;
    }
    const INT64 handle = ParseInt64(description.GetValueString(u"hwnd", u"0").GetString(), 10);
    if (settings.ScrCapOptCapture1 == 0 || handle == 0) {
        return false;
    }
    HWND window = WindowOfHandle(handle);
    ChromeRenderSearch search;
    if (FindChromeRenderWindow(window, search)) {
        return false;
    }
    WCHAR className[kScreenClassRoom] = {};
    if (GetClassNameW(window, className, kScreenClassRoom) == 0) {
        return true;
    }
    return CString(className) != kAppFrameWindowClass;
}
