#include "htmlui/html_window_params.h"

#include <string_view>

#include "platform/text/number_parse.h"

namespace {

using Value = std::u16string_view;
using Setter = void (*)(CHtmlWindowParams&, Value);

INT Signed(Value value) {
    return ParseLong(value, 10);
}
UINT Unsigned(Value value) {
    return ParseULong(value, 10);
}
INT Flag(Value value) {
    return Signed(value) != 0 ? 1 : 0;
}

struct OptionKey {
    Value key;
    Setter set;
};

constexpr OptionKey kOptionKeys[] = {
    {u"cx", [](CHtmlWindowParams& p, Value v) { p.width = Signed(v); }},
    {u"cy", [](CHtmlWindowParams& p, Value v) { p.height = Signed(v); }},
    {u"min_cx", [](CHtmlWindowParams& p, Value v) { p.minWidth = Signed(v); }},
    {u"min_cy", [](CHtmlWindowParams& p, Value v) { p.minHeight = Signed(v); }},
    {u"track", [](CHtmlWindowParams& p, Value v) { p.track = Flag(v); }},
    {u"flags", [](CHtmlWindowParams& p, Value v) { p.flags = Signed(v); }},
    {u"timeout", [](CHtmlWindowParams& p, Value v) { p.timeout = Unsigned(v); }},
    {u"bkgnd", [](CHtmlWindowParams& p, Value v) { p.background = Unsigned(v); }},
    {u"setasdefaults", [](CHtmlWindowParams& p, Value v) { p.setAsDefaults = Flag(v); }},
    {u"nopopups", [](CHtmlWindowParams& p, Value v) { p.noPopups = Flag(v); }},
    {u"showcmd", [](CHtmlWindowParams& p, Value v) { p.showCommand = Signed(v); }},
};

// Applying the pieces in order gives the later of two equal keys the last word.
void ApplyPiece(CHtmlWindowParams& params, Value piece) {
    const std::size_t colon = piece.find(u':');
    const Value key = piece.substr(0, colon);
    const Value value = colon == Value::npos ? Value() : piece.substr(colon + 1);
    for (const OptionKey& option : kOptionKeys) {
        if (option.key == key) {
            option.set(params, value);
            return;
        }
    }
}

}  // namespace

void ParseHtmlWindowParams(CHtmlWindowParams& params, const WCHAR* text) {
    if (text == nullptr) {
        return;
    }
    Value rest(text);
    for (;;) {
        const std::size_t separator = rest.find(u'&');
        ApplyPiece(params, rest.substr(0, separator));
        if (separator == Value::npos) {
            return;
        }
        rest.remove_prefix(separator + 1);
    }
}
