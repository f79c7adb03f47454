#include "haldorctl/haldorctl_arguments.h"

#include <cstddef>

#include "haldorctl/haldorctl_output.h"
#include "haldorctl/haldorctl_picture.h"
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
    {"keys", CommandKind::kKeys, 0, 0},
    {"functions", CommandKind::kFunctions, 0, 0},
    {"sources", CommandKind::kSources, 0, 0},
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

// The word after a command of two actions (item, replay, vcam): `first` or `second`, or empty
// for anything else.
std::string_view ActionOf(std::span<const std::string_view> arguments, std::string_view first,
                          std::string_view second) {
    if (arguments.size() > 1 && (arguments[1] == first || arguments[1] == second)) {
        return arguments[1];
    }
    return {};
}

// "item keys", "item get PATH NAME" and "item set PATH NAME VALUE": an item path as the program's
// Interface key "videoitem:…" takes it, and a property name of the item.
ParsedArguments ParseItemArguments(std::span<const std::string_view> arguments) {
    if (arguments.size() > 1 && arguments[1] == "keys") {
        if (arguments.size() != 2) {
            return UsageError("item: wrong number of arguments");
        }
        ParsedArguments parsed;
        parsed.ok = true;
        parsed.command.kind = CommandKind::kItemKeys;
        return parsed;
    }
    const std::string_view action = ActionOf(arguments, "get", "set");
    if (action.empty()) {
        return UsageError("item: get, set or keys expected");
    }
    const bool get = action == "get";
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

// Text for an attribute value between double quotes.
std::string AttributeValue(std::string_view text) {
    std::string value;
    for (const char c : text) {
        switch (c) {
            case '&':
                value += "&amp;";
                break;
            case '<':
                value += "&lt;";
                break;
            case '"':
                value += "&quot;";
                break;
            default:
                value += c;
        }
    }
    return value;
}

// A whole decimal number from `least` to `most`.
bool ReadNumber(std::string_view text, long least, long most, long* number) {
    if (text.empty() || text.size() > 9) {
        return false;
    }
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    *number = value;
    return value >= least && value <= most;
}

// What record, stream and replay start encode: the picture's size, frames a second and video
// bits a second; and how many seconds a replay buffer keeps (0 for the other outputs).
struct EncodingOptions {
    long width = 1280;
    long height = 720;
    long fps = 30;
    long bitrate = 2500000;
    long seconds = 0;
};

// The most a replay buffer keeps: its pictures wait in the program's memory.
constexpr long kMostReplaySeconds = 300;

// "--size WxH", "--fps N" and "--bitrate BPS", each at most once, in any order; for a replay
// buffer (`options->seconds` above 0) also "--seconds N".
std::string ReadEncodingOptions(std::span<const std::string_view> words, EncodingOptions* options) {
    for (std::size_t index = 0; index < words.size(); index += 2) {
        if (index + 1 >= words.size()) {
            return std::string(words[index].substr(0, kMaxShownArgument)) + " needs a value";
        }
        const std::string_view option = words[index];
        const std::string_view value = words[index + 1];
        bool ok = false;
        if (option == "--seconds" && options->seconds > 0) {
            if (!ReadNumber(value, 1, kMostReplaySeconds, &options->seconds)) {
                return "--seconds: expected a whole number of seconds from 1 to " +
                       std::to_string(kMostReplaySeconds);
            }
            continue;
        }
        if (option == "--size") {
            const std::size_t x = value.find('x');
            ok = x != std::string_view::npos &&
                 ReadNumber(value.substr(0, x), 16, 7680, &options->width) &&
                 ReadNumber(value.substr(x + 1), 16, 4320, &options->height);
        } else if (option == "--fps") {
            ok = ReadNumber(value, 1, 240, &options->fps);
        } else if (option == "--bitrate") {
            ok = ReadNumber(value, 10000, 500000000, &options->bitrate);
        } else {
            return "unknown option \"" + ClippedArgument(Utf8ToUtf16(option)) + "\"";
        }
        if (!ok) {
            return std::string(option) +
                   ": expected WIDTHxHEIGHT (16 to 7680 by 16 to 4320), frames a second (1 to "
                   "240) or bits a second (10000 to 500000000)";
        }
    }
    return {};
}

// Whether the file name `path` ends in an extension (after its last dot, in its last part).
bool HasExtension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash) &&
           dot + 1 < path.size();
}

// The configuration element of an output's channel text, with `more` after its video.
std::string VideoConfiguration(const EncodingOptions& options, std::string_view more = {}) {
    return "<configuration><video width=\"" + std::to_string(options.width) + "\" height=\"" +
           std::to_string(options.height) + "\" frametime=\"" +
           std::to_string(10000000 / options.fps) + "\" bitrate=\"" +
           std::to_string(options.bitrate) + "\" />" + std::string(more) + "</configuration>";
}

ParsedArguments Parsed(CommandKind kind, std::u16string name, std::u16string value) {
    ParsedArguments parsed;
    parsed.ok = true;
    parsed.command.kind = kind;
    parsed.command.name = std::move(name);
    parsed.command.value = std::move(value);
    return parsed;
}

// "replay start [options]": the replay buffer "replay", which keeps the program's last seconds
// (--seconds, 30 by default) with their sound. "replay save FILE.mp4": what it keeps, written to
// FILE.
ParsedArguments ParseReplayArguments(std::span<const std::string_view> arguments) {
    const std::string_view action = ActionOf(arguments, "start", "save");
    if (action.empty()) {
        return UsageError("replay: start or save expected");
    }
    const bool start = action == "start";
    const std::string name = Utf16ToUtf8(kReplayOutputName);
    if (start) {
        EncodingOptions options;
        options.seconds = 30;
        if (std::string error = ReadEncodingOptions(arguments.subspan(2), &options);
            !error.empty()) {
            return UsageError("replay start: " + error);
        }
        const std::string channel =
            "<channel name=\"" + name + "\" filetype=\"replay\" replaytime=\"" +
            std::to_string(options.seconds) + "0000000\">" +
            VideoConfiguration(options, "<audio enable=\"1\" />") + "</channel>";
        return Parsed(CommandKind::kReplayStart, std::u16string(kReplayOutputName),
                      Utf8ToUtf16(channel));
    }
    std::u16string file;
    if (arguments.size() != 3) {
        return UsageError("replay save: wrong number of arguments");
    }
    if (!ToText(arguments[2], &file) || file.empty()) {
        return UsageError("replay save: the file must be UTF-8 text");
    }
    // The buffer is always written as MP4, whatever a file's name says.
    if (!arguments[2].ends_with(".mp4")) {
        return UsageError("replay save: the file name must end in .mp4");
    }
    const std::string document = "<configuration name=\"" + name +
                                 "\"><cmd name=\"StreamDump\" target=\"" +
                                 AttributeValue(arguments[2]) + "\" /></configuration>";
    return Parsed(CommandKind::kReplaySave, std::move(file), Utf8ToUtf16(document));
}

// Whether `name` may name a virtual camera: its pictures are served on a pipe named after it.
bool IsCameraName(std::string_view name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '-' && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

// "vcam start NAME": the virtual camera NAME, which shows the program picture at the output
// size. "vcam stop [NAME]": it ends, or every virtual camera does.
ParsedArguments ParseCameraArguments(std::span<const std::string_view> arguments) {
    const std::string_view action = ActionOf(arguments, "start", "stop");
    if (action.empty()) {
        return UsageError("vcam: start or stop expected");
    }
    const bool stop = action == "stop";
    if (arguments.size() != 3 && (!stop || arguments.size() != 2)) {
        return UsageError("vcam " + std::string(action) + ": wrong number of arguments");
    }
    const std::string_view name = arguments.size() == 3 ? arguments[2] : std::string_view();
    if (arguments.size() == 3 && !IsCameraName(name)) {
        return UsageError("vcam: a camera's name is 1 to 64 letters, digits, '-', '_' or '.'");
    }
    if (stop) {
        return Parsed(CommandKind::kVcamStop, Utf8ToUtf16(name), Utf8ToUtf16(name));
    }
    const std::string channel =
        "<channel name=\"" + std::string(name) + "\" vcam=\"" + std::string(name) + "\" />";
    return Parsed(CommandKind::kVcamStart, Utf8ToUtf16(name), Utf8ToUtf16(channel));
}

// "record FILE [options]" and "stream rtmp://SERVER/APP/KEY [options]": the channel text of the
// program view written to FILE (its type from its extension: .mp4, .flv, ...) or sent to the
// server under the stream key KEY.
ParsedArguments ParseOutputArguments(std::span<const std::string_view> arguments) {
    const bool record = arguments[0] == "record";
    const std::string_view what = arguments[0];
    if (arguments.size() < 2) {
        return UsageError(std::string(what) + ": wrong number of arguments");
    }
    std::u16string target;
    if (!ToText(arguments[1], &target) || target.empty()) {
        return UsageError(std::string(what) + ": the first argument must be UTF-8 text");
    }
    EncodingOptions options;
    if (std::string error = ReadEncodingOptions(arguments.subspan(2), &options); !error.empty()) {
        return UsageError(std::string(what) + ": " + error);
    }
    const std::string address(arguments[1]);
    std::string channel;
    if (record) {
        if (!HasExtension(address)) {
            return UsageError("record: the file needs an extension (.mp4, .flv, ...)");
        }
        const std::size_t dot = address.rfind('.');
        channel = "<channel name=\"" + Utf16ToUtf8(kRecordOutputName) + "\" filetype=\"" +
                  AttributeValue(address.substr(dot + 1)) + "\" file=\"" + AttributeValue(address) +
                  "\">";
    } else {
        const std::size_t key = address.rfind('/');
        if (address.rfind("rtmp://", 0) != 0 || key < 7 || key + 1 == address.size()) {
            return UsageError("stream: expected rtmp://SERVER/APP/STREAMKEY");
        }
        channel = "<channel name=\"" + Utf16ToUtf8(kStreamOutputName) +
                  "\" filetype=\"flv\" rtmpUrl=\"" + AttributeValue(address.substr(0, key)) +
                  "\" streamName=\"" + AttributeValue(address.substr(key + 1)) + "\">";
    }
    channel += VideoConfiguration(options) + "</channel>";
    return Parsed(record ? CommandKind::kRecord : CommandKind::kStream, std::move(target),
                  Utf8ToUtf16(channel));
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
    if (word == "record" || word == "stream") {
        return ParseOutputArguments(arguments);
    }
    if (word == "replay") {
        return ParseReplayArguments(arguments);
    }
    if (word == "vcam") {
        return ParseCameraArguments(arguments);
    }
    const CommandShape* shape = nullptr;
    for (const CommandShape& candidate : kShapes) {
        if (candidate.word == word) {
            shape = &candidate;
        }
    }
    if (shape == nullptr) {
        return UsageError("unknown command \"" + ClippedArgument(Utf8ToUtf16(word)) + "\"");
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
    if (shape->kind == CommandKind::kGrab && !PictureFormatOfFile(parsed.command.name)) {
        return UsageError("grab: the file name must end in .png, .jpg or .jpeg");
    }
    parsed.ok = true;
    return parsed;
}

std::string_view UsageText() {
    return "usage: haldorctl COMMAND [ARGUMENTS...]\n"
           "Drives the running haldor studio of this user (or starts one for automation).\n"
           "\n"
           "  get KEY                 print a property's value\n"
           "  set KEY VALUE           write a property, and print what it holds then\n"
           "  call FUNCTION [ARGS...] run a function; ARGS joined by blanks are its argument\n"
           "  list                    print the members of the program's interfaces\n"
           "  keys                    print the program's property keys: name, the trust\n"
           "                          level a read and a write need (- for none), and what\n"
           "                          the key holds; KEY* takes an argument after it,\n"
           "                          KEY[:*] an optional one\n"
           "  functions               print the program's functions (call), with their level\n"
           "                          Levels: 0 any caller, 10 web pages, 20 pages that may\n"
           "                          change scenes, 255 full trust (haldorctl has it)\n"
           "  sources                 print what a scene can add: cameras, microphones,\n"
           "                          screens, windows and games, each by kind and name;\n"
           "                          add one with call addcamera NAME (cameras and\n"
           "                          microphones), call addscreen NAME (screens and\n"
           "                          windows) or call addgamesource NAME\n"
           "  events                  print each event as a line until Ctrl-C or the program ends\n"
           "  grab FILE [ID]          save the program picture, or the picture of the engine\n"
           "                          object ID (such as workspace_wm:0), as a PNG file\n"
           "                          (FILE.png) or a JPEG file (FILE.jpg, FILE.jpeg)\n"
           "  item get PATH NAME      print a property of the scene item at PATH\n"
           "  item set PATH NAME VALUE\n"
           "                          write it; PATH is videoitem:VIEW:POSITION,\n"
           "                          videoitem:VIEW:{ID} or videoitem:{ID}\n"
           "  item keys               print every property name of a scene item: its own,\n"
           "                          then its source's (such as prop:OpWhenFinished of a\n"
           "                          clip); each with get and/or set, who answers it (item,\n"
           "                          or the kinds of source it acts on) and what its values\n"
           "                          mean; find one with: haldorctl item keys | grep NAME\n"
           "  record FILE [OPTIONS]   record the program view into FILE (.mp4, .flv, ...)\n"
           "                          as the output \"record\" (refused while it runs)\n"
           "  stream rtmp://SERVER/APP/KEY [OPTIONS]\n"
           "                          send the program view to an RTMP server as the output\n"
           "                          \"stream\"; stop either with: call stopstream NAME\n"
           "                          OPTIONS: --size WxH (1280x720), --fps N (30),\n"
           "                          --bitrate BITS_PER_SECOND (2500000)\n"
           "  replay start [--seconds N] [OPTIONS]\n"
           "                          keep the program's last N seconds (30, at most 300)\n"
           "                          with their sound, as the output \"replay\"\n"
           "  replay save FILE.mp4    write what the replay keeps into FILE.mp4; end the\n"
           "                          replay with: call stopstream replay\n"
           "  vcam start NAME         a virtual camera NAME showing the program picture at\n"
           "                          the output size, served to this user's camera clients\n"
           "                          on the pipe NAME_VIDEO of the runtime folder\n"
           "  vcam stop [NAME]        end it (without NAME: every virtual camera)\n"
           "  --help                  print this text\n"
           "\n"
           "Exit status: 0 on success, 1 when the program answers a failure (or a set changed\n"
           "nothing, or kept another value than the one given), 2 for a usage error. A failure\n"
           "line names the command and the code, then why (as the program's log says it too)\n"
           "or a hint where something can be done.\n";
}

}  // namespace haldorctl
