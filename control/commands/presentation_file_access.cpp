#include "control/commands/presentation_file_access.h"

#include <string>

#include "app/main_dialog.h"
#include "control/properties/property_call.h"
#include "platform/environment/user_folder.h"
#include "platform/files/path_canonical.h"
#include "platform/files/resolved_path.h"
#include "platform/text/convert.h"
#include "scenes/presentation_paths.h"

namespace {

constexpr std::u16string_view kPresentationsFolderName = u"presentations";
constexpr std::u16string_view kPresentationExtension = u".hpres";

}  // namespace

CString UserPresentationsFolder() {
    const std::string user = haldor::environment::UserFolderPath();
    if (user.empty()) {
        return CString();
    }
    std::u16string folder = haldor::files::CanonicalPath(Utf8ToUtf16(user));
    folder += u'/';
    folder += kPresentationsFolderName;
    folder += u'/';
    return CString(folder);
}

bool MayAccessPresentationFile(const CString& path, UINT level) {
    if (level >= kTrustFull) {
        return true;
    }
    const CString folder = UserPresentationsFolder();
    if (folder.IsEmpty() || haldor::files::IsRelativePath(path.str())) {
        return false;
    }
    const std::u16string canonical = haldor::files::CanonicalPath(path.str());
    if (canonical.size() <= folder.GetLength() + kPresentationExtension.size() ||
        canonical.compare(0, folder.GetLength(), folder.str()) != 0) {
        return false;
    }
    // Directly in the folder: no sub-folder a page could have made a link of. Nor a link in
    // the folder: saving through it would overwrite the file it names, wherever that lies.
    const std::u16string name = canonical.substr(folder.GetLength());
    if (name.find(u'/') != std::u16string::npos || haldor::files::IsSymbolicLink(canonical)) {
        return false;
    }
    CString extension(name.substr(name.size() - kPresentationExtension.size()));
    return extension.MakeLower() == kPresentationExtension.data();
}

HRESULT LoadPresentationAtLevel(CHaldorDlg& dialog, const CString& text, UINT level) {
    if ((text.IsEmpty() || text[0] != u'<') &&
        !MayAccessPresentationFile(SplitPresentationFileName(text).path, level)) {
        return E_ACCESSDENIED;
    }
    return dialog.LoadPresentation(text.GetString());
}
