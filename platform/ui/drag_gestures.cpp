#include "platform/ui/drag_gestures.h"

#include <deque>
#include <mutex>
#include <vector>

#include "platform/ui/ui_testing.h"

namespace haldor::ui {
namespace {

struct DragScript {
    std::mutex mutex;
    std::deque<bool> dragDetects;
    std::vector<testing::CaptionDrag> captionDrags;
};

DragScript& DragGestureScript() {
    static auto* script = new DragScript;
    return *script;
}

}  // namespace

void NoteCaptionDrag(HWND hwnd, LPARAM lParam) {
    POINT point{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
    std::lock_guard lock(DragGestureScript().mutex);
    DragGestureScript().captionDrags.push_back({hwnd, point});
}

namespace testing {

void ScriptDragDetect(bool dragged) {
    std::lock_guard lock(DragGestureScript().mutex);
    DragGestureScript().dragDetects.push_back(dragged);
}

std::vector<CaptionDrag> TakeCaptionDrags() {
    std::lock_guard lock(DragGestureScript().mutex);
    std::vector<CaptionDrag> taken;
    taken.swap(DragGestureScript().captionDrags);
    return taken;
}

}  // namespace testing
}  // namespace haldor::ui

BOOL DragDetect(HWND, POINT) {
    auto& script = haldor::ui::DragGestureScript();
    std::lock_guard lock(script.mutex);
    if (script.dragDetects.empty()) {
        return FALSE;
    }
    bool dragged = script.dragDetects.front();
    script.dragDetects.pop_front();
    return dragged ? TRUE : FALSE;
}
