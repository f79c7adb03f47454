// Timestamped diagnostic lines on standard error.
//
// At start-up the application points standard error at its error-log pipe, so these lines end up
// in the log file. Callers decide what is worth logging; every line given is written. Each line
// is one write, so lines from different threads never mix, and no lock is taken.
#pragma once

#include <span>
#include <string_view>

#include "platform/base/types.h"
#include "platform/text/format.h"

// Writes "[YYMMDD/HHMMSS.mmm] text" in local time, ending with a line feed unless the text
// already ends with a carriage return or a line feed. A null or empty text writes the bracketed
// time and a line feed.
void WriteDebugLog(const char* text);

// Converts `text` to the ANSI code page (UTF-8) and writes it with WriteDebugLog. A null text
// writes nothing.
void ToMultiByte(const WCHAR* text);

namespace debug_log_detail {
// Formats, keeps the first kMaxFormattedLength characters and writes them with ToMultiByte.
void WriteFormatted(std::u16string_view format, std::span<const text_format::Arg> args);
}  // namespace debug_log_detail

// Longest formatted text WriteDebugLogF writes; longer output is cut to it.
constexpr int kMaxFormattedLength = 1023;

// printf-style with the platform's conventions (%s wide, %S and %hs 8-bit); the line is cut at
// kMaxFormattedLength characters and written as ToMultiByte does.
template <class... Args>
void WriteDebugLogF(WideFormatString<Args...> format, const Args&... args) {
    debug_log_detail::WriteFormatted(format.get(), text_format::MakeArgs(args...));
}
