#include "app/picture_hash.h"

#include <cstring>
#include <string>

#include "platform/files/file_read.h"
#include "platform/kernel/global_memory.h"
#include "platform/picture/picture_limits.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_box.h"

namespace {

constexpr ULONG kFnvOffsetBasis = 2166136261u;
constexpr ULONG kFnvPrime = 16777619u;

// Replaces the clipboard's contents with `text`. The clipboard is emptied first, so a block that
// cannot be made leaves it empty rather than holding an older text.
void PutTextOnClipboard(const CString& text) {
    if (!OpenClipboard(nullptr)) {
        return;
    }
    EmptyClipboard();
    const SIZE_T bytes = (static_cast<SIZE_T>(text.GetLength()) + 1) * sizeof(WCHAR);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block != nullptr) {
        void* data = GlobalLock(block);
        if (data != nullptr) {
            std::memcpy(data, text.GetString(), bytes);
            GlobalUnlock(block);
            if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
                GlobalFree(block);
            }
        } else {
            GlobalFree(block);
        }
    }
    CloseClipboard();
}

}  // namespace

ULONG HashBytesFnv1(std::string_view bytes) {
    ULONG hash = kFnvOffsetBasis;
    for (const char byte : bytes) {
        hash *= kFnvPrime;
        hash ^= static_cast<unsigned char>(byte);
    }
    return hash;
}

ULONG HashPictureFile(const CString& path) {
    std::string bytes;
    if (FAILED(haldor::files::ReadWholeFile(path.str(), haldor::picture::kMaxPictureFileBytes,
                                            &bytes))) {
        return 0;
    }
    return HashBytesFnv1(bytes);
}

void ShowPictureHash(const CString& path) {
    const ULONG hash = HashPictureFile(path);
    CString message;
    message.Format(u"hash: %u", hash);
    CString number;
    number.Format(u"%u", hash);
    PutTextOnClipboard(number);
    MessageBoxW(nullptr, message, nullptr, MB_OK);
}
