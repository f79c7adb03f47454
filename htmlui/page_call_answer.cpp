#include "htmlui/page_call_answer.h"

#include <stdexcept>

#include "common/util/text_escape.h"

namespace {

// The escapes a single-quoted script string lacks elsewhere: the double quote, and the "</" that
// would close a script element around the answer. The escaped text holds neither escape yet.
CString EscapeQuoteAndClosingTag(const CString& escaped) {
    CString out;
    out.Preallocate(escaped.GetLength() + 8);
    const int length = escaped.GetLength();
    for (int index = 0; index < length; ++index) {
        const WCHAR ch = escaped[index];
        if (ch == u'"') {
            out += u"\\\"";
        } else if (ch == u'/' && index > 0 && escaped[index - 1] == u'<') {
            out += u"\\/";
        } else {
            out += ch;
        }
    }
    return out;
}

CString AnswerWith(INT callId, const CString& argument) {
    CString script;
    script.Format(u"%s(%d, %s);", kAsyncAnswerFunction, callId, argument.GetString());
    return script;
}

// The answer with `text` as a literal in `quote`; the null answer for a text too long to escape,
// so that no answer ends the page's call without one.
CString QuotedAnswer(INT callId, const WCHAR* text, WCHAR quote) {
    try {
        return AnswerWith(callId, QuotedScriptText(text, quote));
    } catch (const std::invalid_argument&) {
        return AnswerWith(callId, u"null");
    }
}

}  // namespace

CString QuotedScriptText(const WCHAR* text, WCHAR quote) {
    CString escaped;
    EscapeScriptString(escaped, text);
    CString literal(quote);
    literal += EscapeQuoteAndClosingTag(escaped);
    literal += quote;
    return literal;
}

CString NullAnswer(INT callId) {
    return AnswerWith(callId, u"null");
}

CString NumberAnswer(INT callId, LONG number) {
    CString text;
    text.Format(u"%d", number);
    return AnswerWith(callId, text);
}

CString UnsignedNumberAnswer(INT callId, UINT64 number) {
    CString text;
    text.Format(u"%I64u", number);
    return AnswerWith(callId, text);
}

CString UrlTextAnswer(INT callId, const WCHAR* value) {
    CString escaped;
    if (!EscapeUrlText(value, escaped)) {
        return NullAnswer(callId);
    }
    // URL escaping leaves only letters, digits, '%' and marks that mean nothing in a literal,
    // but the literal is still made by the one rule.
    return QuotedAnswer(callId, escaped.GetString(), u'"');
}

CString LiteralAnswer(INT callId, const WCHAR* text) {
    return QuotedAnswer(callId, text, u'\'');
}

CString PlainTextAnswer(INT callId, const WCHAR* text) {
    return QuotedAnswer(callId, text, u'"');
}
