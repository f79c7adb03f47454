#include "common/util/debug_log.h"

#include <cstring>
#include <string>

#include "platform/clock/clock.h"
#include "platform/files/standard_error.h"
#include "platform/text/convert.h"
#include "platform/text/cstring.h"

void WriteDebugLog(const char* text) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const int year = now.wYear % 100;
    const int month = now.wMonth % 100;
    const int day = now.wDay % 100;
    const int hour = now.wHour % 100;
    const int minute = now.wMinute % 100;
    const int second = now.wSecond % 100;
    const int millisecond = now.wMilliseconds % 1000;

    CStringA line;
    if (text != nullptr && text[0] != 0) {
        const char last = text[std::strlen(text) - 1];
        const char* suffix = (last == '\r' || last == '\n') ? "" : "\n";
        line.Format("[%02d%02d%02d/%02d%02d%02d.%03d] %s%s", year, month, day, hour, minute, second,
                    millisecond, text, suffix);
    } else {
        line.Format("[%02d%02d%02d/%02d%02d%02d.%03d]\n", year, month, day, hour, minute, second,
                    millisecond);
    }
    // A lost line cannot be reported anywhere else, so the result is not looked at.
    WriteStandardError(line.GetString(), static_cast<std::size_t>(line.GetLength()));
}

void ToMultiByte(const WCHAR* text) {
    const int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return;
    }
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, text, -1, bytes.data(), needed, nullptr, nullptr) <= 0) {
        return;
    }
    bytes[needed - 1] = 0;
    WriteDebugLog(bytes.c_str());
}

namespace debug_log_detail {

void WriteFormatted(std::u16string_view format, std::span<const text_format::Arg> args) {
    text_format::FormatBuffer<WCHAR> formatted;
    text_format::FormatTo(formatted, format, args);
    WCHAR line[kMaxFormattedLength + 1];
    text_format::CopyTruncated(formatted, line, kMaxFormattedLength);
    line[kMaxFormattedLength] = 0;
    ToMultiByte(line);
}

}  // namespace debug_log_detail
