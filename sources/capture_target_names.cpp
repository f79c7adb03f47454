#include "sources/capture_target_names.h"

#include "app/window_identity.h"
#include "common/xml/xml_dom.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace capture_target_names {

BOOL AddScreen(HMONITOR monitor, HDC, RECT*, LPARAM data) {
    auto& targets = *reinterpret_cast<std::vector<CaptureTarget>*>(data);
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        CaptureTarget screen;
        screen.name.Format(u"Desktop %u", static_cast<UINT>(targets.size() + 1));
        screen.rect = info.rcMonitor;
        screen.desktop = info.szDevice;
        targets.push_back(std::move(screen));
    }
    return TRUE;
}

CString Number(LONGLONG value) {
    CString text;
    text.Format(u"%I64d", value);
    return text;
}

}  // namespace capture_target_names

std::vector<CaptureTarget> ListCaptureTargets() {
    using namespace capture_target_names;
    std::vector<CaptureTarget> targets;
    EnumDisplayMonitors(nullptr, nullptr, AddScreen, reinterpret_cast<LPARAM>(&targets));
    std::vector<HWND> windows;
    EnumWindows(EnumCapturableWindowsProc, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
        CaptureTarget target;
        GetWindowTextString(window, target.name);
        if (target.name.IsEmpty()) {
            continue;
        }
        target.window = window;
        GetWindowRect(window, &target.rect);
        targets.push_back(std::move(target));
    }
    return targets;
}

HRESULT WriteCaptureTargetListXml(CString& xml) {
    using namespace capture_target_names;
    const auto document = haldor::xml::Document::Create();
    if (!document) {
        return E_OUTOFMEMORY;
    }
    haldor::xml::Node list;
    HRESULT hr = document->AsNode().AppendElement(u"list", &list);
    for (const CaptureTarget& target : ListCaptureTargets()) {
        if (FAILED(hr)) {
            return hr;
        }
        haldor::xml::Node element;
        hr = list.AppendElement(target.window == nullptr ? u"screen" : u"window", &element);
        if (FAILED(hr)) {
            return hr;
        }
        std::vector<std::pair<const WCHAR*, CString>> attributes = {{u"name", target.name}};
        if (target.window == nullptr) {
            attributes.push_back({u"device", target.desktop});
        } else {
            CString className;
            CString module;
            GetWindowClassName(target.window, className);
            GetWindowAppIdentity(target.window, module);
            attributes.push_back({u"class", className});
            attributes.push_back({u"module", module});
            attributes.push_back(
                {u"hwnd", Number(static_cast<LONGLONG>(reinterpret_cast<INT_PTR>(target.window)))});
        }
        attributes.push_back({u"left", Number(target.rect.left)});
        attributes.push_back({u"top", Number(target.rect.top)});
        attributes.push_back({u"width", Number(LONGLONG{target.rect.right} - target.rect.left)});
        attributes.push_back({u"height", Number(LONGLONG{target.rect.bottom} - target.rect.top)});
        for (const auto& [name, value] : attributes) {
            hr = element.SetAttribute(name, value.str());
            if (FAILED(hr)) {
                return hr;
            }
        }
    }
    if (SUCCEEDED(hr)) {
        xml = document->Xml();
    }
    return hr;
}

std::optional<CaptureTarget> FindCaptureTarget(const CString& name) {
    std::vector<CaptureTarget> targets = ListCaptureTargets();
    for (CaptureTarget& target : targets) {
        if (target.name == name) {
            return std::move(target);
        }
    }
    for (CaptureTarget& target : targets) {
        if (target.name.CompareNoCase(name) == 0) {
            return std::move(target);
        }
    }
    return std::nullopt;
}
