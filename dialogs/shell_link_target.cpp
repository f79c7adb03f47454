#include "dialogs/shell_link_target.h"

#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/shell/shell_link.h"

namespace {

// The longest path a shortcut gives, as the shell's own buffer.
constexpr int kPathBuffer = 260;

}  // namespace

CString ResolveShellLink(const WCHAR* path) {
    if (path == nullptr || path[0] == 0) {
        return CString();
    }
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                uuidof<IShellLinkW>(), reinterpret_cast<void**>(&link))) ||
        FAILED(link->QueryInterface(uuidof<IPersistFile>(), reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(path, STGM_READ))) {
        return CString();
    }
    WCHAR target[kPathBuffer] = {};
    if (FAILED(link->GetPath(target, kPathBuffer, nullptr, SLGP_UNCPRIORITY))) {
        return CString();
    }
    return CString(target);
}
