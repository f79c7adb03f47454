// The scripts that answer a page's calls in the calling frame. Each puts the host's or the
// page's text inside a script literal escaped for the quote it sits in, so no answer can end
// its literal, its line or the page's script element and run script of its own.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The name of the page function every queued call is answered through.
inline constexpr const WCHAR* kAsyncAnswerFunction = u"OnAsyncCallback";

// `text` inside `quote` (' or "), as a script literal with the same value: the escapes of a
// single-quoted script string, the other quote escaped too, and "</" written as "<\/" so that
// the literal never closes a script element. A null text is the empty literal. Throws
// std::invalid_argument for a text too long to escape.
CString QuotedScriptText(const WCHAR* text, WCHAR quote);

// "OnAsyncCallback(<id>, null);": the call failed, or its value could not be given.
CString NullAnswer(INT callId);
// "OnAsyncCallback(<id>, <number>);" with the number as a signed decimal.
CString NumberAnswer(INT callId, LONG number);
// "OnAsyncCallback(<id>, <number>);" with the number as an unsigned decimal, 64 bits whole.
CString UnsignedNumberAnswer(INT callId, UINT64 number);
// "OnAsyncCallback(<id>, "<value>");" with the value URL-escaped (EscapeUrlText), which the page
// decodes with its URL decoding; the null answer when the value cannot be escaped.
CString UrlTextAnswer(INT callId, const WCHAR* value);
// The text answers below give the null answer for a text too long to escape.
// "OnAsyncCallback(<id>, '<text>');": the text of a registered page function, as a literal.
CString LiteralAnswer(INT callId, const WCHAR* text);
// "OnAsyncCallback(<id>, "<text>");" with host text the page reads as it is (no URL escaping).
CString PlainTextAnswer(INT callId, const WCHAR* text);
