// The URL prompt's history as the settings keep it between runs.
//
// The history is the document <configuration><val val="url"/>...</configuration>, most recent
// URL first. A live-stream URL carries its stream after '+' ("rtmp://host/app+stream"), and
// that stream name is usually the secret key of the channel, so the stored history holds each
// URL only up to its first '+'. The user picks the server from the history after a restart and
// types the key again; within a run the full URLs stay in the prompt's history.
#pragma once

#include <cstddef>

#include "platform/text/cstring.h"

// At most this many URLs are kept, as the prompt itself keeps them.
constexpr std::size_t kMaxStoredUrlHistory = 50;

// The history to store: each URL of `history` cut at its first '+', in order, without empty
// ones and without those equal to an earlier one regardless of case, at most
// kMaxStoredUrlHistory of them. A history that is empty or does not parse stores as the empty
// text, which the prompt reads as an empty history.
CString UrlHistoryForStorage(const CString& history);
