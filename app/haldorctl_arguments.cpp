#include "app/haldorctl_arguments.h"

#include <cstddef>

#include "platform/text/convert.h"

namespace haldorctl {
namespace {

struct CommandShape {
    std::string_view word;
    CommandKind kind;
    std::size_t leastWords;  // after the command word
    std::size_t mostWords;   // kAnyNumber for a call's arguments
};

constexpr std::size_t kAnyNumber = static_cast<std::size_t>(-1);

constexpr CommandShape kShapes[] = {
    {"get", CommandKind::kGet, 1, 1},
    {"set", CommandKind::kSet, 2, 2},
    {"call", CommandKind::kCall, 1, kAnyNumber},
    {"list", CommandKind::kList, 0, 0},
    {"events", CommandKind::kEvents, 0, 0},
    {"grab", CommandKind::kGrab, 1, 2},
};

ParsedArguments UsageError(std::string error) {
    ParsedArguments parsed;
    parsed.error = std::move(error);
    return parsed;
}

// UTF-16 of a word, or false for bytes that are not UTF-8 (a converted word that does not
// convert back is such a word).
bool ToText(std::string_view word, std::u16string* text) {
    *text = Utf8ToUtf16(word);
    return Utf16ToUtf8(*text) == word;
}

// "item get PATH NAME" and "item set PATH NAME VALUE": an item path as the program's Interface
// key "videoitem:…" takes it, and a property name of the item.
ParsedArguments ParseItemArguments(std::span<const std::string_view> arguments) {
    const bool get = arguments.size() > 1 && arguments[1] == "get";
    const bool set = arguments.size() > 1 && arguments[1] == "set";
    if (!get && !set) {
        return UsageError("item: get or set expected");
    }
    if (arguments.size() != (get ? 4u : 5u)) {
        return UsageError("item: wrong number of arguments");
    }
    std::u16string texts[3];
    for (std::size_t index = 2; index < arguments.size(); ++index) {
        if (!ToText(arguments[index], &texts[index - 2])) {
            return UsageError("item: an argument is not UTF-8 text");
        }
    }
    if (texts[0].empty() || texts[1].empty()) {
        return UsageError("item: the path and the name must not be empty");
    }
    ParsedArguments parsed;
    parsed.ok = true;
    parsed.command.kind = get ? CommandKind::kItemGet : CommandKind::kItemSet;
    parsed.command.name = std::move(texts[0]);
    parsed.command.property = std::move(texts[1]);
    parsed.command.value = std::move(texts[2]);
    return parsed;
}

}  // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> arguments) {
    if (arguments.empty()) {
        return UsageError("no command given");
    }
    const std::string_view word = arguments[0];
    if (word == "--help" || word == "-h") {
        if (arguments.size() > 1) {
            return UsageError("--help takes nothing after it");
        }
        ParsedArguments parsed;
        parsed.ok = true;
        return parsed;
    }
    if (word == "item") {
        return ParseItemArguments(arguments);
    }
    const CommandShape* shape = nullptr;
    for (const CommandShape& candidate : kShapes) {
        if (candidate.word == word) {
            shape = &candidate;
        }
    }
    if (shape == nullptr) {
        return UsageError("unknown command \"" + Utf16ToUtf8(Utf8ToUtf16(word)) + "\"");
    }
    const std::size_t words = arguments.size() - 1;
    if (words < shape->leastWords || words > shape->mostWords) {
        return UsageError(std::string(word) + ": wrong number of arguments");
    }
    ParsedArguments parsed;
    parsed.command.kind = shape->kind;
    std::u16string text;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        if (!ToText(arguments[index], &text)) {
            return UsageError(std::string(word) + ": an argument is not UTF-8 text");
        }
        if (index == 1) {
            if (text.empty()) {
                return UsageError(std::string(word) + ": the first argument is empty");
            }
            parsed.command.name = std::move(text);
        } else if (shape->kind == CommandKind::kSet || index == 2) {
            parsed.command.value = std::move(text);
        } else {
            parsed.command.value += u' ';
            parsed.command.value += text;
        }
    }
    parsed.ok = true;
    return parsed;
}

std::string_view UsageText() {
    return "usage: haldorctl COMMAND [ARGUMENTS...]\n"
           "Drives the running haldor studio of this user (or starts one for automation).\n"
           "\n"
           "  get KEY                 print a property's value\n"
           "  set KEY VALUE           write a property\n"
           "  call FUNCTION [ARGS...] run a function; ARGS joined by blanks are its argument\n"
           "  list                    print the members of the program's interfaces\n"
           "  events                  print each event as a line until Ctrl-C or the program ends\n"
           "  grab FILE.png [ID]      save the program picture, or the picture of the engine\n"
           "                          object ID (such as workspace_wm:0), as a PNG file\n"
           "  item get PATH NAME      print a property of the scene item at PATH\n"
           "  item set PATH NAME VALUE\n"
           "                          write it; PATH is videoitem:VIEW:POSITION,\n"
           "                          videoitem:VIEW:{ID} or videoitem:{ID}\n"
           "  --help                  print this text\n"
           "\n"
           "Exit status: 0 on success, 1 when the program answers a failure, 2 for a usage "
           "error.\n";
}

}  // namespace haldorctl
