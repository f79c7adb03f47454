#include "platform/ipc/pipe_names.h"

#include <sys/socket.h>

#include <cstring>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/kernel/runtime_folder.h"

namespace haldor::ipc {
namespace {

constexpr std::u16string_view kPipeFolder = u"pipe";

char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

DWORD ParsePipeName(LPCWSTR path, std::u16string* name) {
    if (path == nullptr) {
        return ERROR_INVALID_NAME;
    }
    std::u16string_view rest(path);
    if (!rest.starts_with(u"\\\\")) {
        return ERROR_INVALID_NAME;
    }
    rest.remove_prefix(2);
    const std::size_t serverEnd = rest.find(u'\\');
    if (serverEnd == std::u16string_view::npos) {
        return ERROR_INVALID_NAME;
    }
    const std::u16string_view server = rest.substr(0, serverEnd);
    rest.remove_prefix(serverEnd + 1);
    const std::size_t folderEnd = rest.find(u'\\');
    if (folderEnd == std::u16string_view::npos ||
        !EqualsIgnoringAsciiCase(rest.substr(0, folderEnd), kPipeFolder)) {
        return server == u"." ? ERROR_INVALID_NAME : ERROR_BAD_NETPATH;
    }
    if (server != u".") {
        return ERROR_BAD_NETPATH;
    }
    rest.remove_prefix(folderEnd + 1);
    if (rest.empty()) {
        return ERROR_INVALID_NAME;
    }
    name->assign(rest);
    for (char16_t& c : *name) {
        c = FoldAscii(c);
    }
    return ERROR_SUCCESS;
}

sockaddr_un PipeFiles::SocketAddress() const {
    const std::string path = folder.PathThroughDescriptor(socketName);
    sockaddr_un address{};
    static_assert(sizeof "/proc/self/fd/2147483647/" - 1 + kernel::kMaxObjectNameLength <
                  sizeof address.sun_path);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

DWORD FindPipeFiles(LPCWSTR path, PipeFiles* files) {
    std::u16string name;
    DWORD error = ParsePipeName(path, &name);
    if (error == ERROR_SUCCESS) {
        error = kernel::RuntimeFolder::Open(&files->folder);
    }
    if (error == ERROR_SUCCESS) {
        files->socketName = kernel::ObjectFileName("pipe", name);
        files->lockName = kernel::ObjectFileName("pipelock", name);
    }
    return error;
}

}  // namespace haldor::ipc
