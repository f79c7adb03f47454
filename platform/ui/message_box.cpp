#include "platform/ui/message_box.h"

#include <deque>
#include <mutex>

#include "platform/ui/ui_testing.h"

namespace haldor::ui::testing {
namespace {

struct MessageBoxScript {
    std::mutex mutex;
    std::deque<int> answers;
    std::vector<ShownMessageBox> shown;
};

MessageBoxScript& MessageBoxAnswers() {
    static auto* script = new MessageBoxScript;
    return *script;
}

}  // namespace

void ScriptMessageBoxAnswer(int answer) {
    std::lock_guard lock(MessageBoxAnswers().mutex);
    MessageBoxAnswers().answers.push_back(answer);
}

std::vector<ShownMessageBox> TakeShownMessageBoxes() {
    std::lock_guard lock(MessageBoxAnswers().mutex);
    std::vector<ShownMessageBox> shown;
    shown.swap(MessageBoxAnswers().shown);
    MessageBoxAnswers().answers.clear();
    return shown;
}

}  // namespace haldor::ui::testing

namespace {

// The buttons of each box kind, in order.
int DefaultAnswer(UINT type) {
    static constexpr int kButtons[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    constexpr UINT kKindMask = 0x0F;
    constexpr UINT kDefaultMask = 0x0F00;
    UINT kind = type & kKindMask;
    UINT button = (type & kDefaultMask) >> 8;
    if (kind >= std::size(kButtons) || button > 2) {
        return IDOK;
    }
    return kButtons[kind][button];
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    auto& script = haldor::ui::testing::MessageBoxAnswers();
    std::lock_guard lock(script.mutex);
    script.shown.push_back({owner, text ? text : u"", caption ? caption : u"Error", type});
    if (script.answers.empty()) {
        return DefaultAnswer(type);
    }
    int answer = script.answers.front();
    script.answers.pop_front();
    return answer;
}
