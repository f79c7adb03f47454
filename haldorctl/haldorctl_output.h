// What haldorctl prints: failures with their HRESULT, values, the members `list` shows and the
// lines `events` writes. Every line the program sends through these is one line, whatever its
// texts hold, so that a script can read the output line by line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/automation_client.h"
#include "platform/base/hresult_text.h"
#include "platform/ipc/automation_frame.h"

namespace haldorctl {

// The longest part of an argument an error line shows.
inline constexpr std::size_t kMaxShownArgument = 200;

// An argument as an error line shows it: its first kMaxShownArgument characters, then
// "... (N more characters)" when it is longer.
std::string ClippedArgument(std::u16string_view argument);

// "haldorctl: get version: 0x8000FFFF (unexpected failure)\n", followed by a line
// "haldorctl: why: ..." when the failure came with a reason (the program's, which its log holds
// too, or haldorctl's own), else by a line "haldorctl: hint: ..." for the failures a user can do
// something about; `hint` (whole lines), when given, in place of the general one.
std::string FailureLine(std::string_view what, HRESULT hr, std::string_view hint = {},
                        std::u16string_view why = {});

// What a set reports once it has read the value back: a line for standard output saying what
// the key holds now, and, when the program kept something else than the value asked for (a
// number it clamped, a text it read as a number), a failure line for standard error. The same
// value in another form ("1280, 720" as "1280,720", "5" as "5,0" with its flags) is no failure;
// a value held otherwise (a latency raised to the least the device allows, numbers of another
// count, a name looked up) is a note on standard output.
struct SetReport {
    std::string out;
    std::string err;
};
// The failure line names `command` ("item set PATH prop:pos"), by default "set " + `key`. An
// item position ("prop:pos") that lies wholly outside the picture gets a note too.
SetReport DescribeSetValue(std::u16string_view key, std::u16string_view asked,
                           std::u16string_view kept, std::string_view command = {});

// The lines of `sources`, one per thing a scene can add: its kind ("camera", "microphone",
// "screen", "window", "game"), padded, and its name, from the program's list documents: each
// `element` of a list names one thing in its attribute `name`. A list that does not parse, and an
// element without a name, give no line.
struct SourceList {
    std::string_view kind;
    std::u16string document;
    std::u16string_view element;
    std::u16string_view name;
};
std::string SourcesTable(const std::vector<SourceList>& lists);

// A value as get prints it: a text as it is, other values in their word form.
std::string ValueText(const haldor::ipc::AutomationValue& value);

// A value as one word of an event line: a text without blanks, quotes, backslashes or control
// characters as it is, any other text (and the empty one) in double quotes with C escapes;
// numbers in decimal, booleans as true or false, objects as object:N.
std::string ValueWord(const haldor::ipc::AutomationValue& value);

// "Name arg1 arg2 ...\n".
std::string EventLine(std::u16string_view name,
                      const std::vector<haldor::ipc::AutomationValue>& arguments);

// The program's listing of its keys ("help:keys": name, read level, write level, description,
// separated by tabs) or functions ("help:functions": name, level, description) as aligned
// columns under a heading, one line per listed line.
std::string KeyListingTable(std::u16string_view listing);
std::string FunctionListingTable(std::u16string_view listing);
// The program's listing of a scene item's property names ("help:itemkeys": name, directions, who
// answers it (item, or the kinds of source), values, separated by tabs) the same way.
std::string ItemKeyListingTable(std::u16string_view listing);

// The hint for a name the program answered "not implemented" for, from the program's own line
// for it (its "help:key:" or "help:function:" answer): empty `line` means the program has no
// such key or function.
std::string NotImplementedHint(std::string_view kind, std::u16string_view name,
                               std::u16string_view line);

// The hint for an item property name that neither the item nor its source knows (0x80070490):
// names are compared exactly, and settings carry the prefix "prop:".
std::string UnknownItemPropertyHint(std::u16string_view name);

// "IHaldor.Property get(prop: BSTR): BSTR\n", "IHaldor.CallFunc method(func: BSTR, args: BSTR)\n":
// the interface, the member, its access, its in-parameters with their types, and its return
// value's type when it has one.
std::string MemberLine(const haldor::automation::RemoteMember& member);

}  // namespace haldorctl
