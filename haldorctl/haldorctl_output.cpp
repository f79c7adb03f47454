#include "haldorctl/haldorctl_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>

#include "common/xml/xml_dom.h"
#include "platform/text/convert.h"
#include "platform/text/number_parse.h"

namespace haldorctl {
namespace {

struct FailureHint {
    HRESULT hr;
    std::string_view text;
};

// What a user can do about a failure, for the codes where something can be done.
constexpr FailureHint kFailureHints[] = {
    {REGDB_E_CLASSNOTREG,
     "no haldor program runs for this user, and none is registered to start for automation: "
     "start one (scripts/run, or build/run/app/haldor), or register it once with "
     "\"haldor /Regserver\""},
    {CO_E_SERVER_EXEC_FAILURE,
     "the registered program did not start: run \"haldor -Embedding\" by hand to see why"},
    {E_NOTIMPL,
     "the program has no such key or function, or not in this direction (a key may only be "
     "read, or only written): \"haldorctl keys\" and \"haldorctl functions\" list them"},
    {E_ACCESSDENIED,
     "access was refused: by the program's configuration, which may deny keys and functions, or "
     "by the file system to a file or folder"},
    {E_INVALIDARG,
     "the program refused the argument: a value, a name or an index that names nothing"},
    {S_FALSE, "the program accepted the call but it changed nothing"},
    {RPC_E_DISCONNECTED, "the program ended while the command ran"},
    {HRESULT_FROM_WIN32(ERROR_PIPE_BUSY),
     "the program is busy: it serves as many automation clients as it takes (64); end some of "
     "them (another haldorctl, a script), or try again: a client silent for 30 seconds gives "
     "its place"},
    {HRESULT_FROM_WIN32(ERROR_TIMEOUT),
     "the program closed this connection, which stayed silent while another client needed its "
     "place: run the command again"},
    {RPC_E_TIMEOUT,
     "the program let this client go: it left a call of the program unanswered for too long"},
    {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "the folder of the file does not exist"},
};

bool NeedsQuotes(std::u16string_view text) {
    if (text.empty()) {
        return true;
    }
    for (const char16_t c : text) {
        if (c <= u' ' || c == u'"' || c == u'\\' || c == 0x7F) {
            return true;
        }
    }
    return false;
}

std::string Quoted(std::u16string_view text) {
    std::string word = "\"";
    const std::string utf8 = Utf16ToUtf8(text);
    for (const char c : utf8) {
        switch (c) {
            case '"':
                word += "\\\"";
                break;
            case '\\':
                word += "\\\\";
                break;
            case '\n':
                word += "\\n";
                break;
            case '\r':
                word += "\\r";
                break;
            case '\t':
                word += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escaped[5];
                    std::snprintf(escaped, sizeof escaped, "\\x%02X",
                                  static_cast<unsigned char>(c));
                    word += escaped;
                } else {
                    word += c;
                }
        }
    }
    return word + "\"";
}

std::string Word(std::u16string_view text) {
    return NeedsQuotes(text) ? Quoted(text) : Utf16ToUtf8(text);
}

std::string TextWord(const haldor::ipc::AutomationText& text) {
    return Word(text ? std::u16string_view(*text) : std::u16string_view());
}

std::string TypeName(VARTYPE type) {
    switch (type) {
        case VT_BSTR:
            return "BSTR";
        case VT_I4:
            return "I4";
        case VT_UI4:
            return "UI4";
        case VT_UI8:
            return "UI8";
        case VT_BOOL:
            return "BOOL";
        case VT_R8:
            return "R8";
        case VT_UNKNOWN:
            return "IUnknown";
        case VT_ARRAY | VT_BSTR:
            return "BSTR[]";
        default:
            return "VT" + std::to_string(type);
    }
}

std::string_view AccessName(WORD access) {
    switch (access) {
        case DISPATCH_PROPERTYGET:
            return "get";
        case DISPATCH_PROPERTYPUT:
            return "put";
        default:
            return "method";
    }
}

// The tab-separated fields of one line.
std::vector<std::u16string_view> ListingFields(std::u16string_view line) {
    std::vector<std::u16string_view> fields;
    for (;;) {
        const std::size_t tab = line.find(u'\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::u16string_view::npos) {
            return fields;
        }
        line.remove_prefix(tab + 1);
    }
}

std::string PaddedColumn(std::u16string_view text, std::size_t width) {
    std::string column = Utf16ToUtf8(text);
    column.resize(std::max(column.size() + 1, width), ' ');
    return column;
}

// Each line of the listing with `columns` fields, the last (the description) unpadded; a line
// of another shape is shown as it is.
std::string ListingTable(std::u16string_view listing, std::string heading,
                         std::span<const std::size_t> widths) {
    std::string table = std::move(heading);
    while (!listing.empty()) {
        const std::size_t end = listing.find(u'\n');
        const std::u16string_view line = listing.substr(0, end);
        listing.remove_prefix(end == std::u16string_view::npos ? listing.size() : end + 1);
        const std::vector<std::u16string_view> fields = ListingFields(line);
        if (fields.size() != widths.size() + 1) {
            table += Utf16ToUtf8(line) + "\n";
            continue;
        }
        for (std::size_t index = 0; index < widths.size(); ++index) {
            table += PaddedColumn(fields[index], widths[index]);
        }
        table += Utf16ToUtf8(fields.back()) + "\n";
    }
    return table;
}

// A text as one line: line breaks and other control characters become blanks.
std::string OneLine(std::u16string_view text) {
    std::string line = Utf16ToUtf8(text);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    return line;
}

// The numbers of a comma-separated list ("1280,720", "2.000000000e+00, 2"); none when a piece
// is no number as a whole.
std::optional<std::vector<double>> NumberList(std::u16string_view text) {
    std::vector<double> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(u',', start);
        std::u16string_view piece = text.substr(start, comma - start);
        while (!piece.empty() && (piece.front() == u' ' || piece.front() == u'\t')) {
            piece.remove_prefix(1);
        }
        while (!piece.empty() && (piece.back() == u' ' || piece.back() == u'\t')) {
            piece.remove_suffix(1);
        }
        const std::optional<double> number = ParseWholeDouble(piece);
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(*number);
        if (comma == std::u16string_view::npos) {
            return numbers;
        }
        start = comma + 1;
    }
}

bool SameNumbers(std::span<const double> a, std::span<const double> b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-6 * std::max({1.0, std::fabs(a[i]), std::fabs(b[i])})) {
            return false;
        }
    }
    return true;
}

// Whether `kept` shows the numbers asked for, followed by more of the key's own (a camera
// control's value "5" is read back with its flags as "5,0"): the same value in another form.
bool ShowsTheNumbersAsked(const std::vector<double>& kept, const std::vector<double>& asked) {
    return kept.size() > asked.size() &&
           SameNumbers(std::span(kept).first(asked.size()), std::span(asked));
}

// Keys whose value is a least bound the device may not meet, such as a latency: a value below
// what the device allows is raised to it, which is the value taken as near as the device goes.
constexpr std::u16string_view kKeysRaisedToTheDevicesLeast[] = {u"microphonedevcaplatency"};

bool RaisedToTheDevicesLeast(std::u16string_view key, const std::vector<double>& kept,
                             const std::vector<double>& asked) {
    return kept.size() == 1 && asked.size() == 1 && kept[0] > asked[0] &&
           std::find(std::begin(kKeysRaisedToTheDevicesLeast),
                     std::end(kKeysRaisedToTheDevicesLeast),
                     key) != std::end(kKeysRaisedToTheDevicesLeast);
}

bool HasDigit(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

constexpr std::size_t kSourceKindWidth = 12;

constexpr std::size_t kListingNameWidth = 34;
constexpr std::size_t kListingLevelWidth = 7;
constexpr std::size_t kListingDirectionsWidth = 9;
constexpr std::size_t kListingAnswererWidth = 15;

}  // namespace

std::string KeyListingTable(std::u16string_view listing) {
    constexpr std::size_t widths[] = {kListingNameWidth, kListingLevelWidth, kListingLevelWidth};
    return ListingTable(listing,
                        PaddedColumn(u"KEY", kListingNameWidth) +
                            PaddedColumn(u"READ", kListingLevelWidth) +
                            PaddedColumn(u"WRITE", kListingLevelWidth) + "DESCRIPTION\n",
                        widths);
}

std::string FunctionListingTable(std::u16string_view listing) {
    constexpr std::size_t widths[] = {kListingNameWidth, kListingLevelWidth};
    return ListingTable(listing,
                        PaddedColumn(u"FUNCTION", kListingNameWidth) +
                            PaddedColumn(u"LEVEL", kListingLevelWidth) + "DESCRIPTION\n",
                        widths);
}

std::string ItemKeyListingTable(std::u16string_view listing) {
    constexpr std::size_t widths[] = {kListingNameWidth, kListingDirectionsWidth,
                                      kListingAnswererWidth};
    return ListingTable(listing,
                        PaddedColumn(u"NAME", kListingNameWidth) +
                            PaddedColumn(u"USE", kListingDirectionsWidth) +
                            PaddedColumn(u"OF", kListingAnswererWidth) + "VALUES\n",
                        widths);
}

std::string NotImplementedHint(std::string_view kind, std::u16string_view name,
                               std::u16string_view line) {
    const std::string quoted = "\"" + ClippedArgument(name) + "\"";
    if (line.empty()) {
        return "haldorctl: hint: the program has no " + std::string(kind) + " " + quoted +
               ": \"haldorctl " + std::string(kind) + "s\" lists them\n";
    }
    const std::vector<std::u16string_view> fields = ListingFields(line.substr(0, line.find(u'\n')));
    std::string levels;
    if (kind == "key" && fields.size() == 4) {
        levels = " (read level " + Utf16ToUtf8(fields[1]) + ", write level " +
                 Utf16ToUtf8(fields[2]) + "; - for none)";
    } else if (fields.size() == 3) {
        levels = " (level " + Utf16ToUtf8(fields[1]) + ")";
    }
    return "haldorctl: hint: " + quoted + " is a " + std::string(kind) + " the program knows" +
           levels + ", but it answers \"not implemented\" for this use\n";
}

std::string UnknownItemPropertyHint(std::u16string_view name) {
    return "haldorctl: hint: neither the item nor its source has a property \"" +
           ClippedArgument(name) +
           "\": names are compared exactly, letter case included, and the settings of items "
           "and sources carry the prefix \"prop:\" (\"prop:OpWhenFinished\", not "
           "\"OpWhenFinished\" or \"prop:opwhenfinished\")\n";
}

std::string ClippedArgument(std::u16string_view argument) {
    if (argument.size() <= kMaxShownArgument) {
        return Utf16ToUtf8(argument);
    }
    std::size_t shown = kMaxShownArgument;
    // A character of two units stays whole.
    if (argument[shown - 1] >= 0xD800 && argument[shown - 1] <= 0xDBFF) {
        --shown;
    }
    return Utf16ToUtf8(argument.substr(0, shown)) + "... (" +
           std::to_string(argument.size() - shown) + " more characters)";
}

std::string FailureLine(std::string_view what, HRESULT hr, std::string_view hint,
                        std::u16string_view why) {
    std::string line = "haldorctl: " + std::string(what) + ": " + HresultText(hr) + "\n";
    if (!why.empty()) {
        line += "haldorctl: why: " + OneLine(why) + "\n";
    }
    if (!hint.empty()) {
        return line + std::string(hint);
    }
    if (!why.empty()) {
        return line;
    }
    for (const FailureHint& hint : kFailureHints) {
        if (hint.hr == hr) {
            line += "haldorctl: hint: " + std::string(hint.text) + "\n";
        }
    }
    return line;
}

// An item's position (left, top, right, bottom as fractions of the picture) that shares no
// area with the picture: the item is kept, and shows nowhere.
bool LiesOutsideThePicture(std::u16string_view key, const std::vector<double>& rectangle) {
    return key == u"prop:pos" && rectangle.size() == 4 &&
           (std::max(rectangle[0], rectangle[2]) <= 0.0 ||
            std::min(rectangle[0], rectangle[2]) >= 1.0 ||
            std::max(rectangle[1], rectangle[3]) <= 0.0 ||
            std::min(rectangle[1], rectangle[3]) >= 1.0);
}

SetReport DescribeSetValue(std::u16string_view key, std::u16string_view asked,
                           std::u16string_view kept, std::string_view command) {
    SetReport report;
    report.out = ClippedArgument(key) + " = " + OneLine(Utf8ToUtf16(ClippedArgument(kept))) + "\n";
    const std::optional<std::vector<double>> keptNumbers = NumberList(kept);
    if (keptNumbers && LiesOutsideThePicture(key, *keptNumbers)) {
        report.out +=
            "haldorctl: note: the item lies outside the picture (0,0,1,1): it shows "
            "nowhere\n";
    }
    if (kept == asked) {
        return report;
    }
    const std::optional<std::vector<double>> askedNumbers = NumberList(asked);
    if (keptNumbers && askedNumbers &&
        (SameNumbers(*keptNumbers, *askedNumbers) ||
         ShowsTheNumbersAsked(*keptNumbers, *askedNumbers))) {
        return report;
    }
    const std::string quotedAsked = "\"" + OneLine(Utf8ToUtf16(ClippedArgument(asked))) + "\"";
    const std::string quotedKept = "\"" + OneLine(Utf8ToUtf16(ClippedArgument(kept))) + "\"";
    const std::string what =
        "haldorctl: " + (command.empty() ? "set " + ClippedArgument(key) : std::string(command)) +
        ": ";
    if (keptNumbers && askedNumbers && RaisedToTheDevicesLeast(key, *keptNumbers, *askedNumbers)) {
        report.out += "haldorctl: note: the program raised " + quotedAsked + " to " + quotedKept +
                      ", the least the device allows\n";
    } else if (keptNumbers && askedNumbers && keptNumbers->size() == askedNumbers->size()) {
        // A number out of the key's range, kept as the nearest it takes.
        report.err = what + "the program kept " + quotedKept + ", not " + quotedAsked + "\n";
    } else if (keptNumbers && !HasDigit(asked)) {
        report.err =
            what + quotedAsked + " is no number: the program read it as " + quotedKept + "\n";
    } else {
        // A name the program looked up, such as a scene's id, or numbers of another count than
        // the key holds, which it read as it could: what it holds now.
        report.out +=
            "haldorctl: note: the program took " + quotedAsked + " as " + quotedKept + "\n";
    }
    return report;
}

std::string SourcesTable(const std::vector<SourceList>& lists) {
    std::string table;
    for (const SourceList& list : lists) {
        const auto document = haldor::xml::Document::Create();
        if (!document || FAILED(document->LoadXml(list.document))) {
            continue;
        }
        const haldor::xml::Node root = document->DocumentElement();
        const int count = root ? root.ChildElementCount(list.element) : 0;
        for (int index = 0; index < count; ++index) {
            const haldor::xml::Node name =
                root.ChildElement(list.element, index).Attribute(list.name);
            const CString text = name ? name.Text() : CString();
            if (!text.IsEmpty()) {
                table += PaddedColumn(Utf8ToUtf16(list.kind), kSourceKindWidth) +
                         OneLine(text.str()) + "\n";
            }
        }
    }
    return table;
}

std::string ValueText(const haldor::ipc::AutomationValue& value) {
    if (const auto* text = std::get_if<haldor::ipc::AutomationText>(&value)) {
        return *text ? Utf16ToUtf8(**text) : std::string();
    }
    return ValueWord(value);
}

std::string ValueWord(const haldor::ipc::AutomationValue& value) {
    using namespace haldor::ipc;
    return std::visit(
        [](const auto& alternative) -> std::string {
            using T = std::decay_t<decltype(alternative)>;
            if constexpr (std::is_same_v<T, AutomationEmpty>) {
                return "(empty)";
            } else if constexpr (std::is_same_v<T, AutomationNull>) {
                return "(null)";
            } else if constexpr (std::is_same_v<T, AutomationText>) {
                return TextWord(alternative);
            } else if constexpr (std::is_same_v<T, bool>) {
                return alternative ? "true" : "false";
            } else if constexpr (std::is_same_v<T, double>) {
                char number[32];
                std::snprintf(number, sizeof number, "%.17g", alternative);
                return number;
            } else if constexpr (std::is_same_v<T, AutomationObjectId>) {
                return "object:" + std::to_string(alternative.id);
            } else if constexpr (std::is_same_v<T, AutomationTextArray>) {
                std::string words = "[";
                for (const AutomationText& element : alternative.elements) {
                    words += (words.size() > 1 ? " " : "") + TextWord(element);
                }
                return words + "]";
            } else if constexpr (std::is_same_v<T, AutomationDescriptor>) {
                return "(descriptor)";
            } else {
                return std::to_string(alternative);
            }
        },
        value);
}

std::string EventLine(std::u16string_view name,
                      const std::vector<haldor::ipc::AutomationValue>& arguments) {
    std::string line = Word(name);
    for (const haldor::ipc::AutomationValue& argument : arguments) {
        line += ' ';
        line += ValueWord(argument);
    }
    return line + "\n";
}

std::string MemberLine(const haldor::automation::RemoteMember& member) {
    std::string line = Word(member.interfaceName) + "." + Word(member.name) + " " +
                       std::string(AccessName(member.access)) + "(";
    std::string returned;
    bool first = true;
    for (const auto& param : member.params) {
        if (param.retval) {
            returned = ": " + TypeName(param.type);
            continue;
        }
        line += (first ? "" : ", ") + Word(param.name) + ": " + TypeName(param.type);
        first = false;
    }
    return line + ")" + returned + "\n";
}

}  // namespace haldorctl
