#include "control/commands/command_table.h"

#include "control/properties/property_call.h"

namespace {

// The rows name the enumerators unqualified; the using-enum declarations stay inside this
// namespace, so that the enumerators reach no code outside the table.
namespace command_rows {

using enum CommandFamily;
using enum CommandNameMatch;
using enum ArgumentRule;
using enum SuffixRule;

// Compared top to bottom; the first row that takes the command decides. The levels let web
// pages shown as sources (kTrustBrowser) add items and open dialogs, pages that may change
// scenes (kTrustScenes) edit the presentation, and leave the panel, outputs and audio to full
// trust.
constexpr CommandRow kCommands[] = {
    {{u"newpresets"}, kExact, kTrustScenes, kAny, kNone, kPresentation},
    {{u"loadpresets"}, kExact, kTrustScenes, kRequired, kNone, kPresentation},
    {{u"savepresets"}, kExact, kTrustScenes, kRequired, kNone, kPresentation},
    {{u"deletepreset"}, kExact, kTrustScenes, kRequired, kNone, kPresentation},
    {{u"swappresets", u"shiftpresets"}, kExact, kTrustScenes, kRequired, kNone, kPresentation},
    {{u"redosceneprepare"}, kExact, kTrustScenes, kAny, kNone, kPresentation},
    {{u"redoscenefinish"}, kExact, kTrustScenes, kAny, kNone, kPresentation},
    {{u"redoscene"}, kExact, kTrustScenes, kAny, kNone, kPresentation},
    {{u"reinitsources"}, kExact, kTrustScenes, kAny, kNone, kPresentation},
    {{u"addcamera"}, kExactOrSuffixed, kTrustBrowser, kAny, kViewAndItem, kItem},
    {{u"addgamesource"}, kExactOrSuffixed, kTrustBrowser, kAny, kViewAndItem, kItem},
    {{u"addfile"}, kExactOrSuffixed, kTrustBrowser, kAny, kViewAndItem, kItem},
    {{u"addscreen"}, kExactOrSuffixed, kTrustBrowser, kAny, kViewAndItem, kItem},
    {{u"addurl"}, kExactOrSuffixed, kTrustBrowser, kAny, kViewAndItem, kItem},
    {{u"additem"}, kExact, kTrustBrowser, kRequiredOrInvalid, kNone, kItem},
    {{u"addcollection"}, kExact, kAnyLevel, kAny, kNone, kItem},
    {{u"addgroup", u"addtogroup"}, kExact, kTrustBrowser, kAny, kNone, kItem},
    {{u"removefromgroup", u"removefromgroupall"}, kExact, kTrustBrowser, kAny, kNone, kItem},
    {{u"removesrc"}, kExactOrSuffixed, kTrustBrowser, kAny, kView, kItem},
    {{u"pastesrc"}, kExactOrSuffixed, kTrustBrowser, kAny, kViewAndItem, kItem},
    {{u"scenepresetcopy", u"scenepresetcopybyidx"},
     kExact,
     kTrustBrowser,
     kAny,
     kNone,
     kPresentation},
    {{u"scenepresetswap", u"scenepresetshift"},
     kExact,
     kTrustBrowser,
     kRequired,
     kNone,
     kPresentation},
    {{u"srcsettings"}, kExactOrSuffixed, kTrustFull, kAny, kView, kPanel},
    {{u"srcmoveup"}, kExactOrSuffixed, kTrustFull, kAny, kView, kPanel},
    {{u"srcmovedown"}, kExactOrSuffixed, kTrustFull, kAny, kView, kPanel},
    {{u"srceditlabel"}, kExact, kTrustFull, kAny, kNone, kPanel},
    {{u"srceditlabelcancel"}, kExact, kTrustFull, kAny, kNone, kPanel},
    {{u"newdialog", u"newautodialog"}, kExactOrSuffixed, kTrustBrowser, kAny, kView, kPanel},
    {{u"stopsound"}, kExact, kTrustFull, kAny, kNone, kPanel},
    {{u"startads"}, kExact, kTrustFull, kAny, kNone, kAdvertisement},
    {{u"stopads"}, kExact, kTrustFull, kAny, kNone, kAdvertisement},
    {{u"sendmeta"}, kExact, kTrustBrowser, kAny, kNone, kPanel},
    {{u"startedititem"}, kExactOrSuffixed, kTrustFull, kAny, kViewOrFirst, kPanel},
    {{u"stopedititem"}, kExact, kTrustFull, kAny, kNone, kPanel},
    {{u"startstream"}, kExact, kTrustFull, kRequired, kNone, kPanel},
    {{u"stopstream"}, kExact, kTrustFull, kAny, kNone, kPanel},
    {{u"startstreamvcam"}, kExact, kTrustFull, kRequired, kNone, kPanel},
    {{u"stopstreamvcam"}, kExact, kTrustFull, kAny, kNone, kPanel},
    {{u"changestream"}, kExact, kTrustFull, kAny, kNone, kPanel},
    {{u"changestreamvcam"}, kExact, kTrustFull, kAny, kNone, kPanel},
    {{u"soundmoncheckdlg"}, kExact, kAnyLevel, kAny, kNone, kPanel},
    {{u"soundmonshowdlg"}, kExact, kTrustFull, kAny, kNone, kPanel},
    {{u"updatesrccolumn"}, kExact, kTrustFull, kAny, kNone, kPanel},
    {{u"restartmixer"}, kExact, kTrustFull, kAny, kNone, kPanel},
    {{u"flushcapture"}, kExact, kTrustFull, kAny, kNone, kPanel},
};

}  // namespace command_rows

bool Takes(CommandNameMatch match, std::u16string_view name, std::u16string_view command) {
    if (name.empty() || !command.starts_with(name)) {
        return false;
    }
    if (command.size() == name.size()) {
        return true;
    }
    return match == CommandNameMatch::kExactOrSuffixed && command[name.size()] == u':';
}

}  // namespace

FoundCommand FindCommand(std::u16string_view command) {
    for (const CommandRow& row : command_rows::kCommands) {
        for (std::u16string_view name : row.names) {
            if (Takes(row.match, name, command)) {
                return {&row, name};
            }
        }
    }
    return {};
}
