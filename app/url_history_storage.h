// The URL prompt's history as the settings keep it between runs.
//
// The history is the document <configuration><val val="url"/>...</configuration>, most recent
// URL first. A live-stream URL carries its stream after '+' ("rtmp://host/app+stream"), and
// that stream name is usually the secret key of the channel, so the stored history holds each
// URL only up to its first '+', as the prompt keeps it; a history stored by an earlier version
// may still hold keys, which go here.
#pragma once

#include "platform/text/cstring.h"

// The history to store: each URL of `history` cut at its first '+', in order, without empty
// ones and without those equal to an earlier one regardless of case, at most as many as the
// prompt keeps (kMaxUrlHistory). A history that is empty or does not parse stores as the empty
// text, which the prompt reads as an empty history.
CString UrlHistoryForStorage(const CString& history);
