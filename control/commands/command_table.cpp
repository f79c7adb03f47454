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
// pages shown as sources (kTrustBrowser) add items and open dialogs (which run at no more than
// their opener's level), pages that may change scenes (kTrustScenes) edit the presentation, and
// leave the panel, outputs and audio to full trust. Every command needs some level: adding a
// collection is adding items, and the sound monitor's dialogs belong to the audio machinery.
// clang-format off
constexpr CommandRow kCommands[] = {
    {{u"newpresets"}, kExact, kTrustScenes, kAny, kNone, kPresentation,
     u"starts a new presentation"},
    {{u"loadpresets"}, kExact, kTrustScenes, kRequired, kNone, kPresentation,
     u"loads the presentation file the argument names"},
    {{u"savepresets"}, kExact, kTrustScenes, kRequired, kNone, kPresentation,
     u"saves the presentation to the file the argument names"},
    {{u"deletepreset"}, kExact, kTrustScenes, kRequired, kNone, kPresentation,
     u"deletes the scene the argument names"},
    {{u"swappresets", u"shiftpresets"}, kExact, kTrustScenes, kRequired, kNone, kPresentation,
     u"swaps or shifts two scenes: FROM,TO"},
    {{u"redosceneprepare"}, kExact, kTrustScenes, kAny, kNone, kPresentation,
     u"prepares the scene being redone"},
    {{u"redoscenefinish"}, kExact, kTrustScenes, kAny, kNone, kPresentation,
     u"finishes the scene being redone"},
    {{u"redoscene"}, kExact, kTrustScenes, kAny, kNone, kPresentation,
     u"rebuilds the current scene"},
    {{u"reinitsources"}, kExact, kTrustScenes, kAny, kNone, kPresentation,
     u"re-creates the sources of the presentation"},
    {{u"addcamera"}, kExactOrSuffixed, kTrustBrowser, kAny, kViewAndItem, kItem,
     u"adds a camera item to the scene (:VIEW[:ITEM GUID])"},
    {{u"addgamesource"}, kExactOrSuffixed, kTrustBrowser, kAny, kViewAndItem, kItem,
     u"adds a game source item to the scene"},
    {{u"addfile"}, kExactOrSuffixed, kTrustBrowser, kAny, kViewAndItem, kItem,
     u"adds a media or picture file item to the scene"},
    {{u"addscreen"}, kExactOrSuffixed, kTrustBrowser, kAny, kViewAndItem, kItem,
     u"adds a screen capture item to the scene"},
    {{u"addurl"}, kExactOrSuffixed, kTrustBrowser, kAny, kViewAndItem, kItem,
     u"adds a web page item to the scene"},
    {{u"additem"}, kExact, kTrustBrowser, kRequiredOrInvalid, kNone, kItem,
     u"adds the item the argument describes (XML)"},
    {{u"addcollection"}, kExact, kTrustBrowser, kAny, kNone, kItem,
     u"adds a collection of items"},
    {{u"addgroup", u"addtogroup"}, kExact, kTrustBrowser, kAny, kNone, kItem,
     u"makes a group of the selected items, or adds items to a group"},
    {{u"removefromgroup", u"removefromgroupall"}, kExact, kTrustBrowser, kAny, kNone, kItem,
     u"takes items out of their group"},
    {{u"removesrc"}, kExactOrSuffixed, kTrustBrowser, kAny, kView, kItem,
     u"removes the selected item from the view's scene (:VIEW)"},
    {{u"pastesrc"}, kExactOrSuffixed, kTrustBrowser, kAny, kViewAndItem, kItem,
     u"pastes the copied item into the scene"},
    {{u"scenepresetcopy", u"scenepresetcopybyidx"}, kExact, kTrustBrowser, kAny, kNone,
     kPresentation,
     u"copies a scene preset, by id or by index"},
    {{u"scenepresetswap", u"scenepresetshift"}, kExact, kTrustBrowser, kRequired, kNone,
     kPresentation,
     u"swaps or shifts two scene presets: FROM,TO"},
    {{u"srcsettings"}, kExactOrSuffixed, kTrustFull, kAny, kView, kPanel,
     u"opens the selected item's settings (:VIEW)"},
    {{u"srcmoveup"}, kExactOrSuffixed, kTrustFull, kAny, kView, kPanel,
     u"moves the selected item up (:VIEW)"},
    {{u"srcmovedown"}, kExactOrSuffixed, kTrustFull, kAny, kView, kPanel,
     u"moves the selected item down (:VIEW)"},
    {{u"srceditlabel"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"starts editing the selected item's label"},
    {{u"srceditlabelcancel"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"stops editing the item's label"},
    {{u"newdialog", u"newautodialog"}, kExactOrSuffixed, kTrustBrowser, kAny, kView, kPanel,
     u"opens a page dialog (:VIEW)"},
    {{u"stopsound"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"lets the sound devices go: meters and audio graphs stop"},
    {{u"startads"}, kExact, kTrustFull, kAny, kNone, kAdvertisement,
     u"lays a picture over every view's output (XML: file, left, top, right, bottom)"},
    {{u"stopads"}, kExact, kTrustFull, kAny, kNone, kAdvertisement,
     u"takes the advertisement away"},
    {{u"sendmeta"}, kExact, kTrustBrowser, kAny, kNone, kPanel,
     u"sends metadata to the running outputs"},
    {{u"startedititem"}, kExactOrSuffixed, kTrustFull, kAny, kViewOrFirst, kPanel,
     u"starts editing an item (:VIEW)"},
    {{u"stopedititem"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"stops editing the item"},
    {{u"startstream"}, kExact, kTrustFull, kRequired, kNone, kPanel,
     u"starts the output the channel text describes (XML)"},
    {{u"stopstream"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"stops the output the argument names"},
    {{u"startstreamvcam"}, kExact, kTrustFull, kRequired, kNone, kPanel,
     u"starts the virtual camera output the channel text describes"},
    {{u"stopstreamvcam"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"stops the virtual camera output"},
    {{u"changestream"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"changes a running output's settings"},
    {{u"changestreamvcam"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"changes the virtual camera output's settings"},
    {{u"soundmoncheckdlg"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"asks the sound monitor's graph to check its dialog"},
    {{u"soundmonshowdlg"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"opens a dialog of the sound monitor's graph: WINDOW,NAME"},
    {{u"updatesrccolumn"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"fits the scene panels' item columns"},
    {{u"restartmixer"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"stops and starts the render thread"},
    {{u"flushcapture"}, kExact, kTrustFull, kAny, kNone, kPanel,
     u"flushes the program watermark layer's captured pictures"},
};
// clang-format on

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

std::span<const CommandRow> CommandRows() {
    return command_rows::kCommands;
}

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
