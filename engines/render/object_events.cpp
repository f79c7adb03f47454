#include "engines/render/object_events.h"

#include "platform/text/number_parse.h"

namespace haldor::render {
namespace {

std::optional<LONGLONG> NumberAt(CJXXMLParser& description, const WCHAR* path) {
    BSTR text = nullptr;
    const HRESULT hr = description.GetAttribute(path, &text, nullptr);
    std::optional<LONGLONG> number;
    if (hr == S_OK && SysStringLen(text) > 0) {
        number = ParseInt64(std::u16string_view(text, SysStringLen(text)), 10);
    }
    SysFreeString(text);
    return number;
}

}  // namespace

std::optional<ObjectNotice> NoticeFor(CJXXMLParser& description, LPARAM state) {
    const std::optional<LONGLONG> window = NumberAt(description, u"event\\hWnd");
    const std::optional<LONGLONG> message = NumberAt(description, u"event\\Msg");
    if (!window || *window == 0 || !message || *message <= 0 || *message > 0xFFFFFFFF) {
        return std::nullopt;
    }
    ObjectNotice notice;
    notice.window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(*window));
    notice.message = static_cast<UINT>(*message);
    notice.wParam = static_cast<WPARAM>(NumberAt(description, u"event\\wParam").value_or(0));
    notice.lParam = static_cast<LPARAM>(NumberAt(description, u"event\\lParam").value_or(state));
    return notice;
}

void PostNotice(const std::optional<ObjectNotice>& notice) {
    if (notice) {
        // A window that is gone has no one left to tell.
        PostMessageW(notice->window, notice->message, notice->wParam, notice->lParam);
    }
}

}  // namespace haldor::render
