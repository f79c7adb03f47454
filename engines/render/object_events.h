// Notices an object posts to the host when its state changes: `event\Msg` to `event\hWnd`, with
// wParam `event\wParam` (0 when absent) and lParam the new state (0-2, 3 = ready with its native
// size known, 0x100/0x101 for screen-capture events) unless `event\lParam` gives one. The
// notice is read under the engine mutex and posted after it.
#pragma once

#include <optional>

#include "common/xml/xml_parser.h"
#include "platform/ui/message_queue.h"

namespace haldor::render {

// Object states as lParam carries them.
inline constexpr LPARAM kObjectReady = 3;

struct ObjectNotice {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// The notice of `state` for this description; nothing when it names no window or no message.
std::optional<ObjectNotice> NoticeFor(CJXXMLParser& description, LPARAM state);
// Posts the notice, when there is one.
void PostNotice(const std::optional<ObjectNotice>& notice);

}  // namespace haldor::render
