// The tooltip control: tools and their texts kept as a record, since nothing is ever shown.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <vector>

#include "platform/controls/control_procedures.h"
#include "platform/controls/control_window.h"
#include "platform/controls/controls.h"
#include "platform/controls/controls_testing.h"

namespace haldor::controls {
namespace {

// The oldest tool structures end before lParam; anything shorter is refused.
constexpr UINT kSmallestToolInfo = offsetof(TOOLINFOW, lParam);
// TTM_GETTOOLINFOW copies the text into a buffer of this size, as on the platform.
constexpr std::size_t kToolInfoTextCapacity = 80;
// Only the latest relayed messages are kept.
constexpr std::size_t kRelayedMessagesKept = 256;
// Delays derived from the double-click time (500 ms), as the platform's defaults are.
constexpr int kDefaultInitialDelay = 500;
constexpr int kDefaultAutoPopDelay = 5000;
constexpr int kDefaultReshowDelay = 100;

bool Valid(const TOOLINFOW* info) {
    return info && info->cbSize >= kSmallestToolInfo;
}

class TooltipModel {
public:
    TooltipModel(HWND, const CREATESTRUCTW&) {}

    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Read(testing::TooltipState& state) const {
        state = {};
        state.active = active_;
        state.tools = tools_;
        state.relayedMessages.assign(relayed_.begin(), relayed_.end());
        state.initialDelay = initialDelay_;
        state.autoPopDelay = autoPopDelay_;
        state.reshowDelay = reshowDelay_;
        state.maxTipWidth = maxTipWidth_;
    }

private:
    std::vector<testing::ToolState>::iterator FindTool(const TOOLINFOW& info) {
        return std::find_if(tools_.begin(), tools_.end(), [&](const testing::ToolState& tool) {
            return tool.hwnd == info.hwnd && tool.id == info.uId;
        });
    }
    static void SetText(testing::ToolState& tool, LPCWSTR text) {
        tool.textCallback = text == LPSTR_TEXTCALLBACKW;
        // A resource id names a string this host has no table for; it reads as empty.
        tool.text = (text && !tool.textCallback && !IS_INTRESOURCE(text)) ? text : u"";
    }
    void SetDelay(WPARAM kind, int milliseconds);
    int Delay(WPARAM kind) const;

    bool active_ = true;
    std::vector<testing::ToolState> tools_;
    std::deque<MSG> relayed_;
    int initialDelay_ = kDefaultInitialDelay;
    int autoPopDelay_ = kDefaultAutoPopDelay;
    int reshowDelay_ = kDefaultReshowDelay;
    int maxTipWidth_ = -1;
};

void TooltipModel::SetDelay(WPARAM kind, int milliseconds) {
    const bool reset = milliseconds < 0;
    switch (kind) {
        case TTDT_AUTOMATIC:
            initialDelay_ = reset ? kDefaultInitialDelay : milliseconds;
            autoPopDelay_ = reset ? kDefaultAutoPopDelay : milliseconds * 10;
            reshowDelay_ = reset ? kDefaultReshowDelay : milliseconds / 5;
            break;
        case TTDT_INITIAL:
            initialDelay_ = reset ? kDefaultInitialDelay : milliseconds;
            break;
        case TTDT_AUTOPOP:
            autoPopDelay_ = reset ? kDefaultAutoPopDelay : milliseconds;
            break;
        case TTDT_RESHOW:
            reshowDelay_ = reset ? kDefaultReshowDelay : milliseconds;
            break;
        default:
            break;
    }
}

int TooltipModel::Delay(WPARAM kind) const {
    switch (kind) {
        case TTDT_INITIAL:
        case TTDT_AUTOMATIC:
            return initialDelay_;
        case TTDT_AUTOPOP:
            return autoPopDelay_;
        case TTDT_RESHOW:
            return reshowDelay_;
        default:
            return 0;
    }
}

LRESULT TooltipModel::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* info = reinterpret_cast<TOOLINFOW*>(lParam);
    switch (message) {
        case TTM_ADDTOOLW: {
            if (!Valid(info)) {
                return FALSE;
            }
            auto existing = FindTool(*info);
            testing::ToolState& tool = existing != tools_.end() ? *existing : tools_.emplace_back();
            tool.hwnd = info->hwnd;
            tool.id = info->uId;
            tool.flags = info->uFlags;
            tool.rect = info->rect;
            SetText(tool, info->lpszText);
            return TRUE;
        }
        case TTM_DELTOOLW:
            if (Valid(info)) {
                auto found = FindTool(*info);
                if (found != tools_.end()) {
                    tools_.erase(found);
                }
            }
            return 0;
        case TTM_UPDATETIPTEXTW:
            if (Valid(info)) {
                auto found = FindTool(*info);
                if (found != tools_.end()) {
                    SetText(*found, info->lpszText);
                }
            }
            return 0;
        case TTM_NEWTOOLRECTW:
            if (Valid(info)) {
                auto found = FindTool(*info);
                if (found != tools_.end()) {
                    found->rect = info->rect;
                }
            }
            return 0;
        case TTM_GETTOOLINFOW:
        case TTM_GETTEXTW: {
            if (!Valid(info)) {
                return FALSE;
            }
            auto found = FindTool(*info);
            if (found == tools_.end()) {
                return FALSE;
            }
            if (message == TTM_GETTOOLINFOW) {
                info->uFlags = found->flags;
                info->rect = found->rect;
            }
            const std::size_t capacity = (message == TTM_GETTEXTW && wParam > 0)
                                             ? static_cast<std::size_t>(wParam)
                                             : kToolInfoTextCapacity;
            if (info->lpszText && info->lpszText != LPSTR_TEXTCALLBACKW) {
                const std::size_t count = std::min(found->text.size(), capacity - 1);
                found->text.copy(info->lpszText, count);
                info->lpszText[count] = 0;
            }
            return TRUE;
        }
        case TTM_GETTOOLCOUNT:
            return static_cast<LRESULT>(tools_.size());
        case TTM_ACTIVATE:
            active_ = wParam != 0;
            return 0;
        case TTM_RELAYEVENT:
            if (const auto* relayed = reinterpret_cast<const MSG*>(lParam)) {
                if (relayed_.size() == kRelayedMessagesKept) {
                    relayed_.pop_front();
                }
                relayed_.push_back(*relayed);
            }
            return 0;
        case TTM_SETDELAYTIME:
            SetDelay(wParam, static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
            return 0;
        case TTM_GETDELAYTIME:
            return Delay(wParam);
        case TTM_SETMAXTIPWIDTH: {
            const int previous = maxTipWidth_;
            maxTipWidth_ = static_cast<int>(lParam);
            return previous;
        }
        case TTM_GETMAXTIPWIDTH:
            return maxTipWidth_;
        case TTM_POP:
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

LRESULT TooltipProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProcedure<TooltipModel>(hwnd, message, wParam, lParam);
}

namespace testing {

bool ReadTooltip(HWND tooltip, TooltipState& state) {
    return ReadModelState<TooltipModel>(tooltip, TOOLTIPS_CLASS, state);
}

}  // namespace testing
}  // namespace haldor::controls
