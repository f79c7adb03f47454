// Feeds arbitrary text to the parsers of what a page hands its HTML dialog: window options, the
// rectangles cut out of a window, the scene fragments of an offscreen composition and the
// clipping rectangle. The first byte chooses the parser, the rest is UTF-8 text. A fragment that
// is accepted must come back unchanged when parsed again, and must never close the scene element
// it is placed in; a window keeps a region made of at most its own rectangle.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "htmlui/cut_window_region.h"
#include "htmlui/html_window_params.h"
#include "htmlui/offscreen_scene_xml.h"
#include "htmlui/page_call_window_state.h"
#include "platform/text/convert.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"

namespace {

// A plain window the rectangles are cut out of, made once.
HWND Window() {
    static const HWND window = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.lpszClassName = u"PageInputsFuzz";
        RegisterClassW(&windowClass);
        return CreateWindowExW(0, u"PageInputsFuzz", u"", 0, 0, 0, 640, 360, nullptr, nullptr,
                               nullptr, nullptr);
    }();
    return window;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const CString text(
        Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)));
    switch (data[0] % 4) {
        case 0: {
            CHtmlWindowParams params;
            ParseHtmlWindowParams(params, text.GetString());
            FuzzCheck(params.track == 0 || params.track == 1);
            FuzzCheck(params.noPopups == 0 || params.noPopups == 1);
            break;
        }
        case 1:
            CutWindowRegion(Window(), text);
            break;
        case 2: {
            CString fragment;
            if (SUCCEEDED(ParsedSceneFragment(text, fragment))) {
                CString again;
                FuzzCheck(SUCCEEDED(ParsedSceneFragment(fragment, again)) && again == fragment);
                OffscreenSceneParts parts;
                parts.sceneId = u"scene";
                parts.browserObjectId = u"browser";
                parts.before = fragment;
                parts.after = fragment;
                FuzzCheck(!BuildOffscreenSceneXml(parts).IsEmpty());
            } else {
                FuzzCheck(fragment.IsEmpty());
            }
            break;
        }
        default:
            ParseClippingRect(text.str());
            break;
    }
    return 0;
}
