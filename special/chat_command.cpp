#include "special/chat_command.h"

#include <string_view>
#include <vector>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_config.h"

namespace {

constexpr std::u16string_view kProductWord = u"Haldor";
constexpr std::u16string_view kChangePresetCommand = u"ChangePreset";

// The words between blanks, each a view into `text`.
std::vector<std::u16string_view> SplitAtBlanks(std::u16string_view text) {
    std::vector<std::u16string_view> words;
    std::size_t start = 0;
    for (std::size_t blank = text.find(u' '); blank != std::u16string_view::npos;
         blank = text.find(u' ', start)) {
        words.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    words.push_back(text.substr(start));
    return words;
}

}  // namespace

HRESULT ParseSkypeChatCommand(CHaldorDlg& dialog, const CString& text) {
    const std::u16string_view whole = text.str();
    std::vector<std::u16string_view> words = SplitAtBlanks(whole);
    if (words.size() < 2 || words[0] != kProductWord) {
        return S_FALSE;
    }
    std::size_t command = 1;
    if (words[1].starts_with(u'[')) {
        ++command;
    }
    if (words.size() <= command) {
        return S_FALSE;
    }
    if (words[command] != kChangePresetCommand) {
        return E_INVALIDARG;
    }
    if (words.size() <= command + 1) {
        return S_FALSE;
    }
    // The words after the command joined by single blanks are the text after its blank.
    const std::size_t nameStart =
        static_cast<std::size_t>(words[command + 1].data() - whole.data());
    const std::u16string_view name = whole.substr(nameStart);

    INT index = 0;
    bool found = false;
    for (const ComPtr<CVideoPlaceConfig>& scene : dialog.presentation.placements) {
        if (scene && scene->name.str() == name) {
            found = true;
            break;
        }
        ++index;
    }
    if (!found) {
        return E_INVALIDARG;
    }
    if (dialog.m_views.empty() || !dialog.m_views[0] || !dialog.m_views[0]->m_scenePanel) {
        return E_UNEXPECTED;
    }
    SceneRef ref;
    ref.number = index;
    dialog.m_views[0]->m_scenePanel->SwitchScene(ref, -1, nullptr, 1);
    return S_OK;
}
