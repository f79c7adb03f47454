#include "htmlui/download_places.h"

#include <string>

#include "app/main_dialog.h"
#include "platform/environment/user_folder.h"
#include "platform/files/resolved_path.h"
#include "platform/text/convert.h"

namespace {

constexpr int kMostNumberedNames = 9999;

std::optional<CString> ResolvedFolder(const CString& folder) {
    std::u16string resolved;
    if (folder.IsEmpty() || FAILED(haldor::files::ResolveFolderPath(folder.str(), &resolved))) {
        return std::nullopt;
    }
    return CString(std::move(resolved));
}

// Whether `folder` is `root` or lies below it; both resolved.
bool IsWithin(const CString& folder, const CString& root) {
    if (folder == root) {
        return true;
    }
    const CString prefix = root == u"/" ? root : root + u"/";
    return folder.GetLength() > prefix.GetLength() && folder.Left(prefix.GetLength()) == prefix;
}

}  // namespace

CString UserDownloadFolder(const CHaldorDlg* mainDialog) {
    if (mainDialog != nullptr && !mainDialog->m_settings.m_downloadFolder.IsEmpty()) {
        return mainDialog->m_settings.m_downloadFolder;
    }
    return CString(Utf8ToUtf16(haldor::environment::UserDownloadsFolderPath()));
}

std::optional<CString> PermittedDownloadFolder(const CString& requested,
                                               const std::vector<CString>& roots) {
    const std::optional<CString> folder = ResolvedFolder(requested);
    if (!folder) {
        return std::nullopt;
    }
    for (const CString& root : roots) {
        const std::optional<CString> resolvedRoot = ResolvedFolder(root);
        if (resolvedRoot && IsWithin(*folder, *resolvedRoot)) {
            return folder;
        }
    }
    return std::nullopt;
}

CString DownloadFileName(const CString& suggested) {
    const int lastSeparator = std::max(suggested.ReverseFind(u'\\'), suggested.ReverseFind(u'/'));
    CString name = suggested.Mid(lastSeparator + 1);
    for (int index = 0; index < name.GetLength(); ++index) {
        if (name[index] < 0x20 || name[index] == 0x7F) {
            name.SetAt(index, u'_');
        }
    }
    if (name.IsEmpty() || name == u"." || name == u"..") {
        return CString(u"download");
    }
    return name;
}

std::optional<CString> FreeDownloadPath(const CString& folder, const CString& name) {
    const CString first = folder + u"/" + name;
    if (!haldor::files::PathEntryExists(first.str())) {
        return first;
    }
    // The number goes before the extension, so the file still opens as what it is; a name that
    // starts with its only dot has no extension.
    const int dot = name.ReverseFind(u'.');
    const CString stem = dot > 0 ? name.Left(dot) : name;
    const CString extension = dot > 0 ? name.Mid(dot) : CString();
    for (int number = 1; number <= kMostNumberedNames; ++number) {
        CString candidate;
        candidate.Format(u"%s/%s (%d)%s", folder.GetString(), stem.GetString(), number,
                         extension.GetString());
        if (!haldor::files::PathEntryExists(candidate.str())) {
            return candidate;
        }
    }
    return std::nullopt;
}
