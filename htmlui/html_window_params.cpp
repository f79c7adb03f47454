#include "htmlui/html_window_params.h"

#include <string_view>

#include "platform/text/number_parse.h"

namespace {

using ParamText = std::u16string_view;
using Setter = void (*)(CHtmlWindowParams&, ParamText);

INT Signed(ParamText value) {
    return ParseLong(value, 10);
}
UINT Unsigned(ParamText value) {
    return ParseULong(value, 10);
}
INT Flag(ParamText value) {
    return Signed(value) != 0 ? 1 : 0;
}

struct OptionKey {
    ParamText key;
    Setter set;
};

constexpr OptionKey kOptionKeys[] = {
    {u"cx", [](CHtmlWindowParams& p, ParamText v) { p.width = Signed(v); }},
    {u"cy", [](CHtmlWindowParams& p, ParamText v) { p.height = Signed(v); }},
    {u"min_cx", [](CHtmlWindowParams& p, ParamText v) { p.minWidth = Signed(v); }},
    {u"min_cy", [](CHtmlWindowParams& p, ParamText v) { p.minHeight = Signed(v); }},
    {u"track", [](CHtmlWindowParams& p, ParamText v) { p.track = Flag(v); }},
    {u"flags", [](CHtmlWindowParams& p, ParamText v) { p.flags = Signed(v); }},
    {u"timeout", [](CHtmlWindowParams& p, ParamText v) { p.timeout = Unsigned(v); }},
    {u"bkgnd", [](CHtmlWindowParams& p, ParamText v) { p.background = Unsigned(v); }},
    {u"setasdefaults", [](CHtmlWindowParams& p, ParamText v) { p.setAsDefaults = Flag(v); }},
    {u"nopopups", [](CHtmlWindowParams& p, ParamText v) { p.noPopups = Flag(v); }},
    {u"showcmd", [](CHtmlWindowParams& p, ParamText v) { p.showCommand = Signed(v); }},
};

// Applying the pieces in order gives the later of two equal keys the last word.
void ApplyPiece(CHtmlWindowParams& params, ParamText piece) {
    const std::size_t colon = piece.find(u':');
    const ParamText key = piece.substr(0, colon);
    const ParamText value = colon == ParamText::npos ? ParamText() : piece.substr(colon + 1);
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
    ParamText rest(text);
    for (;;) {
        const std::size_t separator = rest.find(u'&');
        ApplyPiece(params, rest.substr(0, separator));
        if (separator == ParamText::npos) {
            return;
        }
        rest.remove_prefix(separator + 1);
    }
}
