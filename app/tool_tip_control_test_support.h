// A control for the control-text tests: it keeps every tip it is given, and its window (a real
// one) holds the caption it is given. Test code only.
#pragma once

#include <string>
#include <vector>

#include "dialogs/tool_tip_target.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"

class RecordingToolTipControl final : public IToolTipCtrl {
public:
    RecordingToolTipControl()
        : m_window(haldor::ui::testing::CreateRecordingWindow(nullptr, 0, u"old")) {}
    ~RecordingToolTipControl() { DestroyWindow(m_window); }
    RecordingToolTipControl(const RecordingToolTipControl&) = delete;
    RecordingToolTipControl& operator=(const RecordingToolTipControl&) = delete;

    int SetToolTip(CToolTipCtrl* tooltip, const WCHAR* text) override {
        tips.push_back({tooltip, text != nullptr ? std::u16string(text) : std::u16string()});
        return 0;
    }
    HWND GetHwnd() override { return m_window; }

    // The window's caption; "old" until something sets it.
    std::u16string Caption() const {
        WCHAR text[256] = {};
        GetWindowTextW(m_window, text, 256);
        return text;
    }
    // The last tip, "" when the last call removed it; "(none)" when never told.
    std::u16string LastTip() const { return tips.empty() ? u"(none)" : tips.back().text; }

    struct Tip {
        CToolTipCtrl* tooltip;
        std::u16string text;
    };
    std::vector<Tip> tips;

private:
    HWND m_window;
};
