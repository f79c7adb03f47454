// The commands the dispatcher knows, in the order it compares them, with what each needs before
// its body runs: the caller's trust level, the argument, the suffix after its name.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "control/properties/property_call.h"
#include "platform/base/types.h"

// Where a command's body lives.
enum class CommandFamily : int {
    kPresentation,   // presentations, the scene list, scene presets
    kItem,           // adding, grouping and removing items
    kPanel,          // the scene panel, dialogs, outputs, audio, item editing
    kAdvertisement,  // advertisement placement
};

enum class CommandNameMatch {
    kExact,           // the command is the name
    kExactOrSuffixed  // the command is the name, or the name, ':' and a suffix
};

enum class ArgumentRule {
    kAny,               // absent, empty or any text; the body decides
    kRequired,          // absent: E_POINTER (an empty text is present)
    kRequiredOrInvalid  // absent: E_INVALIDARG
};

enum class SuffixRule {
    kNone,
    // ":view[:item GUID]": the view's scene becomes the target and the GUID the new item's id.
    kViewAndItem,
    // ":view"; without one the chosen view rule applies.
    kView,
    // ":view"; without one, view 0 whatever the target view.
    kViewOrFirst,
};

struct CommandRow {
    std::array<std::u16string_view, 2> names;  // the second is empty for a row of one name
    CommandNameMatch match;
    UINT minimumLevel;
    ArgumentRule argument;
    SuffixRule suffix;
    CommandFamily family;
    // One line for the function listing ("help:functions"): what the command does.
    std::u16string_view description;
};

struct FoundCommand {
    const CommandRow* row = nullptr;  // null when no command matched
    std::u16string_view name;         // the row's name that matched
};

// Every row, in the order the dispatcher compares them.
std::span<const CommandRow> CommandRows();

// The first row that takes the lower-cased command text.
FoundCommand FindCommand(std::u16string_view command);
