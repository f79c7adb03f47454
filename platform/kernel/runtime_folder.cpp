#include "platform/kernel/runtime_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/base/hresult.h"
#include "platform/environment/user_folder.h"
#include "platform/kernel/errno_mapping.h"

namespace haldor::kernel {
namespace {

constexpr std::size_t kHashSuffixLength = 17;  // '~' and 16 hex digits

DWORD Refuse(const std::string& folder, const std::string& reason) {
    std::fprintf(stderr, "haldor: refusing the runtime folder %s: %s\n", folder.c_str(),
                 reason.c_str());
    return ERROR_ACCESS_DENIED;
}

// UTF-8, except that a lone surrogate is written as the three bytes its value would take, so
// that every UTF-16 name has its own byte string.
std::string Utf8Bytes(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsPlainByte(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '_' ||
           b == '-';
}

void AppendEscaped(std::string& out, unsigned char b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
}

std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// XDG_RUNTIME_DIR when it is usable: a relative one is invalid and ignored.
std::string XdgRuntimeDir() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    return xdg != nullptr && xdg[0] == '/' ? std::string(xdg) : std::string();
}

// Makes the folder at `path` (mode 0700) when it is missing; its parent must exist.
DWORD CreateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) {
        // mkdir honours the umask; the folder must be exactly 0700.
        chmod(path.c_str(), 0700);
    } else if (errno != EEXIST) {
        const int error = errno;
        std::fprintf(stderr, "haldor: cannot create the runtime folder %s: errno %d\n",
                     path.c_str(), error);
        return Win32ErrorFromErrno(error);
    }
    return ERROR_SUCCESS;
}

// Checks the opened folder itself, so that what is checked is what is used.
DWORD CheckFolder(int fd, const std::string& path) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return Win32ErrorFromErrno(errno);
    }
    if (S_ISLNK(st.st_mode)) {
        return Refuse(path, "it is a symbolic link");
    }
    if (!S_ISDIR(st.st_mode)) {
        return Refuse(path, "it is not a directory");
    }
    if (st.st_uid != geteuid()) {
        return Refuse(path, "it belongs to user " + std::to_string(st.st_uid));
    }
    if ((st.st_mode & 07777) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return Refuse(path, std::string("its mode is ") + mode + ", not 0700");
    }
    return ERROR_SUCCESS;
}

}  // namespace

std::string RuntimeFolderPath() {
    const std::string xdg = XdgRuntimeDir();
    if (!xdg.empty()) {
        return xdg + "/haldor";
    }
    const std::string user = environment::UserFolderPath();
    return user.empty() ? std::string() : user + "/runtime";
}

DWORD RuntimeFolder::Open(RuntimeFolder* folder) {
    const std::string path = RuntimeFolderPath();
    if (path.empty()) {
        std::fputs("haldor: no runtime folder: neither XDG_RUNTIME_DIR nor a home folder\n",
                   stderr);
        return ERROR_PATH_NOT_FOUND;
    }
    if (XdgRuntimeDir().empty()) {
        // The per-user folder may not exist yet on a fresh account.
        if (const DWORD error = environment::CreateUserFolder(nullptr); error != ERROR_SUCCESS) {
            std::fprintf(stderr, "haldor: cannot create the folder of %s: error %u\n", path.c_str(),
                         static_cast<unsigned>(error));
            return error;
        }
    }
    if (const DWORD error = CreateFolder(path); error != ERROR_SUCCESS) {
        return error;
    }
    // O_NOFOLLOW without O_DIRECTORY opens a symbolic link itself, so the check can name it.
    UniqueFd fd(open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        return Win32ErrorFromErrno(errno);
    }
    if (const DWORD error = CheckFolder(fd.get(), path); error != ERROR_SUCCESS) {
        return error;
    }
    folder->fd_ = std::make_shared<const UniqueFd>(std::move(fd));
    folder->path_ = path;
    return ERROR_SUCCESS;
}

std::string RuntimeFolder::PathThroughDescriptor(std::string_view fileName) const {
    std::string path = "/proc/self/fd/" + std::to_string(fd()) + "/";
    path += fileName;
    return path;
}

std::string EncodeObjectName(std::string_view kind, std::u16string_view name,
                             std::size_t maxLength) {
    std::string encoded(kind);
    encoded += '-';
    bool afterDot = false;
    for (unsigned char b : Utf8Bytes(name)) {
        if (b == '.' && !afterDot) {
            encoded += '.';
            afterDot = true;
            continue;
        }
        afterDot = false;
        if (IsPlainByte(b)) {
            encoded += static_cast<char>(b);
        } else {
            AppendEscaped(encoded, b);
        }
    }
    if (encoded.size() <= maxLength) {
        return encoded;
    }
    if (maxLength < kind.size() + 1 + kHashSuffixLength) {
        return std::string();
    }
    std::size_t cut = maxLength - kHashSuffixLength;
    // Never split a %XX triple.
    if (cut >= 1 && encoded[cut - 1] == '%') {
        cut -= 1;
    } else if (cut >= 2 && encoded[cut - 2] == '%') {
        cut -= 2;
    }
    char suffix[kHashSuffixLength + 1];
    std::snprintf(suffix, sizeof suffix, "~%016llx",
                  static_cast<unsigned long long>(Fnv1a64(encoded)));
    return encoded.substr(0, cut) + suffix;
}

std::string ObjectFileName(std::string_view kind, std::u16string_view name) {
    return EncodeObjectName(kind, name, kMaxObjectNameLength);
}

}  // namespace haldor::kernel
