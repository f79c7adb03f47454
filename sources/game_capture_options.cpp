#include "sources/game_capture_options.h"

#include "platform/environment/system_folders.h"
#include "platform/module/modules.h"

namespace {

constexpr WCHAR kWindowsFolderToken[] = u"%windir%";
constexpr int kWindowsFolderTokenLength = 8;

// The folder an exception's value names, as it is compared with a path; empty to skip it.
CString ExceptionFolder(const CString& value) {
    CString folder = value;
    folder.TrimRight(u'\\');
    if (folder.Left(kWindowsFolderTokenLength) == kWindowsFolderToken) {
        WCHAR windows[260] = {};
        if (FAILED(
                SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_CURRENT, windows))) {
            return CString();
        }
        CString base(windows);
        base.TrimRight(u'\\');
        base.MakeLower();
        CString rest = folder.Mid(kWindowsFolderTokenLength);
        rest.TrimLeft(u'\\');
        return rest.IsEmpty() ? base : base + u"\\" + rest;
    }
    folder.TrimLeft(u'\\');
    return folder;
}

bool FolderExceptionFits(const CString& path, const CString& folder) {
    if (folder.IsEmpty()) {
        return false;
    }
    const CString below = folder + u"\\";
    return path.Left(below.GetLength()) == below || path.Find(u"\\" + below) >= 0;
}

// Whether one of the path's tails after a '\' (the file name, the last folder and the file
// name, ...) or the whole path equals `value`. Tails differ in length, so only the one of the
// value's length can.
bool ImageExceptionFits(const CString& path, const CString& value) {
    const int tailStart = path.GetLength() - value.GetLength();
    if (tailStart == 0) {
        return path == value;
    }
    return tailStart > 0 && path[tailStart - 1] == u'\\' && path.Right(value.GetLength()) == value;
}

}  // namespace

void ReadGameCaptureOptions(GameCaptureOptions& options, const KvNode& node) {
    node.GetInt(u"renderfix", options.renderfix);
    CString filter;
    if (node.GetString(u"clwndfilter", filter, nullptr)) {
        options.clwndfilter = filter;
    }
    node.GetInt(u"notrackactive", options.notrackactive);
}

void ApplyGameCaptureExceptions(const CString& path, GameCaptureOptions& options, KvNode& tree) {
    if (const KvNode* defaults = tree.Find(u"Options")) {
        ReadGameCaptureOptions(options, *defaults);
    }
    CString lowerPath = path;
    lowerPath.MakeLower();
    KvNode* exceptions = tree.Find(u"ExceptionList", false);
    if (lowerPath.IsEmpty() || exceptions == nullptr) {
        return;
    }
    for (KvNode& entry : exceptions->children) {
        entry.value.MakeLower();
        bool fits = false;
        if (entry.name == u"folder") {
            fits = FolderExceptionFits(lowerPath, ExceptionFolder(entry.value));
        } else if (entry.name == u"img") {
            fits = ImageExceptionFits(lowerPath, entry.value);
        } else if (entry.name == u"dllloaded") {
            entry.value.Trim();
            fits = GetModuleHandleW(entry.value.GetString()) != nullptr;
        }
        if (fits) {
            ReadGameCaptureOptions(options, entry);
        }
    }
}
