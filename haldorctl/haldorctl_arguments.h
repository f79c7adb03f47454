// haldorctl's own command line: which command the user asked for, with its texts. The words come
// from whoever runs the tool, so anything is read: the parse is linear in their length, takes
// only valid UTF-8, and answers a usage error for everything it does not know.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace haldorctl {

enum class CommandKind {
    kHelp,         // --help, -h
    kGet,          // get KEY
    kSet,          // set KEY VALUE
    kCall,         // call FUNCTION [ARGS...]
    kList,         // list
    kEvents,       // events
    kGrab,         // grab FILE [ID]
    kItemGet,      // item get PATH NAME
    kItemSet,      // item set PATH NAME VALUE
    kItemKeys,     // item keys: the property names of a scene item and of its source
    kRecord,       // record FILE [options]: startstream of the channel "record"
    kStream,       // stream URL [options]: startstream of the channel "stream"
    kKeys,         // keys: the program's property keys
    kFunctions,    // functions: the program's functions
    kSources,      // sources: what a scene can add, by kind and name
    kReplayStart,  // replay start [options]: startstream of the replay buffer "replay"
    kReplaySave,   // replay save FILE: the replay buffer's pictures and sound written to FILE
    kVcamStart,    // vcam start NAME: startstreamvcam of the virtual camera NAME
    kVcamStop,     // vcam stop [NAME]: stopstreamvcam, of NAME or of every virtual camera
};

// The outputs `record`, `stream` and `replay start` start, by the names their channel texts give.
inline constexpr std::u16string_view kRecordOutputName = u"record";
inline constexpr std::u16string_view kStreamOutputName = u"stream";
inline constexpr std::u16string_view kReplayOutputName = u"replay";

struct Command {
    CommandKind kind = CommandKind::kHelp;
    // The key (get, set), the function (call), the file (grab, record, replay save), the
    // address (stream), the camera (vcam) or the item path (item); empty otherwise.
    std::u16string name;
    // The value (set), the engine object to grab (grab; empty for the program picture), the
    // channel text (record, stream, replay start, vcam start), the command document (replay
    // save), or the
    // function's one argument text (call): the words after the function joined with single
    // blanks, so that `call f a b` and `call f "a b"` pass the same text and a call without
    // words passes an empty text.
    std::u16string value;
    // The item property's name (item get, item set); empty otherwise.
    std::u16string property;
};

struct ParsedArguments {
    bool ok = false;
    Command command;
    std::string error;  // why not, for a usage error
};

// The arguments after the program's name.
ParsedArguments ParseArguments(std::span<const std::string_view> arguments);

// The text --help prints, which also follows a usage error.
std::string_view UsageText();

}  // namespace haldorctl
