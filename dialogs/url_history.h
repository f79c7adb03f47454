// The URL prompt's history as a text: the document
//   <?xml version="1.0" encoding="iso-8859-1"?><configuration><val val="url"/>...</configuration>
// with the most recent URL first. The text is kept and stored as text, never as bytes, so a URL
// of any characters comes back whole whatever the declaration names.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/text/cstring.h"

// The most URLs a history keeps.
constexpr std::size_t kMaxUrlHistory = 50;

// Hands `take` the "val" attribute of each of the root's "val" children, in order, an empty
// value included, until it answers false. False for a text that is empty or does not parse.
bool ForEachUrlHistoryEntry(const CString& history,
                            const std::function<bool(const CString&)>& take);

// The first `limit` URLs of the history; none for a text that is empty or does not parse.
std::vector<CString> ReadUrlHistory(const CString& history, std::size_t limit);

// The history document of `urls`, in their order; nothing when the document cannot be made.
std::optional<CString> WriteUrlHistory(const std::vector<CString>& urls);

// What the history keeps of a URL: the URL before its first '+'. After it comes the stream of
// a live-stream URL, usually the channel's secret key, which the history never holds.
CString UrlHistoryEntry(const CString& url);
