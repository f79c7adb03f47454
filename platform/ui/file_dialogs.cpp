#include "platform/ui/file_dialogs.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/text/wide_chars.h"
#include "platform/ui/ui_testing.h"

namespace haldor::ui {
namespace {

struct ScriptedFileDialog {
    testing::FileDialogAnswer answer;
    std::function<void()> whileShown;
};

struct FileDialogScript {
    std::mutex mutex;
    std::deque<ScriptedFileDialog> answers;
    std::vector<FileDialogRequest> shown;
};

FileDialogScript& FileDialogAnswers() {
    static auto* script = new FileDialogScript;
    return *script;
}

thread_local DWORD lastDialogError = 0;

std::size_t NameStart(const std::u16string& path) {
    std::size_t separator = path.find_last_of(u"\\/");
    return separator == std::u16string::npos ? 0 : separator + 1;
}

// The offset of the extension after its dot, 0 when the name has none.
std::size_t ExtensionStart(const std::u16string& path) {
    std::size_t dot = path.find_last_of(u'.');
    return dot == std::u16string::npos || dot < NameStart(path) ? 0 : dot + 1;
}

// The filter's text up to the empty string that ends it.
std::u16string FilterText(LPCWSTR filter) {
    std::u16string text;
    while (filter && *filter) {
        std::size_t length = wcslen(filter);
        text.append(filter, length + 1);
        filter += length + 1;
    }
    return text;
}

// What goes into lpstrFile: one full path, or the folder and the names of several files.
std::u16string FileList(const std::vector<std::u16string>& paths, bool multiSelect) {
    std::u16string list;
    if (!multiSelect || paths.size() == 1) {
        list = paths.front();
        list.push_back(0);
    } else {
        const std::u16string& first = paths.front();
        std::u16string folder = first.substr(0, NameStart(first) == 0 ? 0 : NameStart(first) - 1);
        list = folder;
        list.push_back(0);
        for (const std::u16string& path : paths) {
            // Files of another folder keep their full path.
            bool sameFolder = path.compare(0, folder.size() + 1, first, 0, folder.size() + 1) == 0;
            list += sameFolder ? path.substr(NameStart(path)) : path;
            list.push_back(0);
        }
    }
    list.push_back(0);
    return list;
}

BOOL FailDialog(DWORD error) {
    lastDialogError = error;
    return FALSE;
}

BOOL RunOldDialog(OPENFILENAMEW* request, FileDialogKind kind) {
    if (!request || request->lStructSize != sizeof(OPENFILENAMEW)) {
        return FailDialog(CDERR_STRUCTSIZE);
    }
    if (!request->lpstrFile || request->nMaxFile == 0) {
        return FailDialog(CDERR_INITIALIZATION);
    }
    FileDialogRequest shown;
    shown.kind = kind;
    shown.owner = request->hwndOwner;
    shown.title = request->lpstrTitle ? request->lpstrTitle : u"";
    // The caller's initial name is read only within the buffer it gave.
    const WCHAR* initial = request->lpstrFile;
    shown.initialName.assign(initial,
                             std::find(initial, initial + request->nMaxFile, u'\0') - initial);
    shown.initialFolder = request->lpstrInitialDir ? request->lpstrInitialDir : u"";
    shown.defaultExtension = request->lpstrDefExt ? request->lpstrDefExt : u"";
    shown.filter = FilterText(request->lpstrFilter);
    shown.flags = request->Flags;
    std::vector<std::u16string> chosen;
    if (!RunFileDialog(shown, &chosen)) {
        return FailDialog(0);
    }
    std::u16string list = FileList(chosen, (request->Flags & OFN_ALLOWMULTISELECT) != 0);
    if (list.size() > request->nMaxFile) {
        request->lpstrFile[0] = static_cast<WCHAR>(std::min<std::size_t>(list.size(), 0xFFFF));
        return FailDialog(FNERR_BUFFERTOOSMALL);
    }
    std::copy(list.begin(), list.end(), request->lpstrFile);
    const std::u16string& first = chosen.front();
    request->nFileOffset = static_cast<WORD>(std::min<std::size_t>(NameStart(first), 0xFFFF));
    request->nFileExtension =
        chosen.size() > 1 ? 0
                          : static_cast<WORD>(std::min<std::size_t>(ExtensionStart(first), 0xFFFF));
    if (request->lpstrFileTitle && request->nMaxFileTitle > 0) {
        std::u16string title = first.substr(NameStart(first));
        std::size_t count = std::min<std::size_t>(title.size(), request->nMaxFileTitle - 1);
        std::copy_n(title.begin(), count, request->lpstrFileTitle);
        request->lpstrFileTitle[count] = 0;
    }
    lastDialogError = 0;
    return TRUE;
}

}  // namespace

bool RunFileDialog(const FileDialogRequest& request, std::vector<std::u16string>* chosen) {
    ScriptedFileDialog scripted;
    {
        std::lock_guard lock(FileDialogAnswers().mutex);
        FileDialogAnswers().shown.push_back(request);
        if (!FileDialogAnswers().answers.empty()) {
            scripted = std::move(FileDialogAnswers().answers.front());
            FileDialogAnswers().answers.pop_front();
        }
    }
    if (scripted.whileShown) {
        scripted.whileShown();
    }
    testing::FileDialogAnswer& answer = scripted.answer;
    if (!answer.confirmed || answer.paths.empty()) {
        return false;
    }
    if (!(request.flags & OFN_ALLOWMULTISELECT)) {
        answer.paths.resize(1);
    }
    if (request.kind != FileDialogKind::kFolder && !request.defaultExtension.empty()) {
        for (std::u16string& path : answer.paths) {
            if (ExtensionStart(path) == 0) {
                path += u'.' + request.defaultExtension;
            }
        }
    }
    if (chosen) {
        *chosen = std::move(answer.paths);
    }
    return true;
}

namespace testing {

void ScriptFileDialogAnswer(FileDialogAnswer answer, std::function<void()> whileShown) {
    std::lock_guard lock(FileDialogAnswers().mutex);
    FileDialogAnswers().answers.push_back({std::move(answer), std::move(whileShown)});
}

std::vector<FileDialogRequest> TakeShownFileDialogs() {
    std::lock_guard lock(FileDialogAnswers().mutex);
    std::vector<FileDialogRequest> shown;
    shown.swap(FileDialogAnswers().shown);
    FileDialogAnswers().answers.clear();
    return shown;
}

}  // namespace testing
}  // namespace haldor::ui

BOOL GetOpenFileNameW(OPENFILENAMEW* request) {
    return haldor::ui::RunOldDialog(request, haldor::ui::FileDialogKind::kOpen);
}

BOOL GetSaveFileNameW(OPENFILENAMEW* request) {
    return haldor::ui::RunOldDialog(request, haldor::ui::FileDialogKind::kSave);
}

DWORD CommDlgExtendedError() {
    return haldor::ui::lastDialogError;
}
