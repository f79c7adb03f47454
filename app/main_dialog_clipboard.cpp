// The clipboard texts of the dialog: items travel as text in the dialog's own format (or as
// plain text, by the "copypastetext" setting), and pasting falls back to plain text so that
// text copied elsewhere can be pasted too. The clipboard is opened for the dialog's window.
#include <cstring>
#include <limits>
#include <string_view>

#include "app/main_dialog.h"
#include "platform/kernel/global_memory.h"
#include "platform/ui/clipboard.h"

namespace {

// Keeps the clipboard open for the life of the object.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : m_open(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (m_open) {
            CloseClipboard();
        }
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return m_open; }

private:
    bool m_open;
};

// A global memory block that is freed unless it is handed on (Release).
class OwnedGlobalBlock {
public:
    explicit OwnedGlobalBlock(HGLOBAL block) : m_block(block) {}
    ~OwnedGlobalBlock() {
        if (m_block != nullptr) {
            GlobalFree(m_block);
        }
    }
    OwnedGlobalBlock(const OwnedGlobalBlock&) = delete;
    OwnedGlobalBlock& operator=(const OwnedGlobalBlock&) = delete;
    HGLOBAL Get() const { return m_block; }
    void Release() { m_block = nullptr; }

private:
    HGLOBAL m_block;
};

}  // namespace

UINT CHaldorDlg::ClipboardTextFormat() const {
    return m_settings.m_copyPasteAsText != 0 ? CF_UNICODETEXT : m_itemClipboardFormat;
}

// No block is larger than the platform's limit, so every clipboard text counts its characters in
// 32 bits.
static_assert(kGlobalMemoryLimit / sizeof(WCHAR) <= std::numeric_limits<UINT>::max());

CString CHaldorDlg::GetClipboardText(UINT format) {
    OpenedClipboard clipboard(m_hWnd);
    const HANDLE data = clipboard.IsOpen() ? GetClipboardData(format) : nullptr;
    const auto* chars = data != nullptr ? static_cast<const WCHAR*>(GlobalLock(data)) : nullptr;
    if (chars == nullptr) {
        return CString();
    }
    // The text ends at its first NUL, or with the block when it holds none.
    const std::size_t characters = GlobalSize(data) / sizeof(WCHAR);
    std::size_t length = 0;
    while (length < characters && chars[length] != 0) {
        ++length;
    }
    CString text(std::u16string_view(chars, length));
    GlobalUnlock(data);
    return text;
}

CString CHaldorDlg::GetClipboardTextDefault() {
    return GetClipboardText(ClipboardTextFormat());
}

CString CHaldorDlg::GetClipboardTextWithFallback() {
    CString text = GetClipboardTextDefault();
    return text.IsEmpty() ? GetClipboardText(CF_UNICODETEXT) : text;
}

HRESULT CHaldorDlg::CopyTextToClipboard(const WCHAR* text, UINT format) {
    if (text == nullptr) {
        return S_OK;
    }
    OpenedClipboard clipboard(m_hWnd);
    if (!clipboard.IsOpen()) {
        return E_FAIL;
    }
    EmptyClipboard();
    const std::size_t bytes = (std::char_traits<WCHAR>::length(text) + 1) * sizeof(WCHAR);
    OwnedGlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (block.Get() == nullptr) {
        return E_OUTOFMEMORY;
    }
    void* copy = GlobalLock(block.Get());
    if (copy == nullptr) {
        return E_FAIL;
    }
    std::memcpy(copy, text, bytes);
    GlobalUnlock(block.Get());
    if (SetClipboardData(format, block.Get()) == nullptr) {
        return E_FAIL;
    }
    // The clipboard owns the block now.
    block.Release();
    return S_OK;
}

HRESULT CHaldorDlg::CopyTextToClipboardDefault(const WCHAR* text) {
    return CopyTextToClipboard(text, ClipboardTextFormat());
}
