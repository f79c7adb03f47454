#include "engines/mediagraph/graph_configuration.h"

#include <array>
#include <limits>

#include "platform/text/convert.h"
#include "platform/text/number_parse.h"

namespace haldor::mediagraph {
namespace {

using xml::Node;

constexpr std::array<std::u16string_view, 9> kConfigureChildren{
    u"graphcontrol", u"source",      u"target",      u"videocompressor", u"audiocompressor",
    u"params",       u"videostream", u"audiostream", u"connect"};

class Refusal {
public:
    explicit Refusal(ParseResult& result) : m_result(result) {}
    bool Fail(std::string reason) {
        m_result.result = E_INVALIDARG;
        m_result.error = std::move(reason);
        return false;
    }

private:
    ParseResult& m_result;
};

std::string Utf8(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

std::optional<std::u16string> AttributeOf(const Node& element, std::u16string_view name) {
    Node attribute = element.Attribute(name);
    if (!attribute) {
        return std::nullopt;
    }
    return attribute.Text().str();
}

std::u16string AttributeOr(const Node& element, std::u16string_view name) {
    return AttributeOf(element, name).value_or(std::u16string());
}

// Reads an optional numeric attribute; false (with the reason) when present but not a whole
// number in range.
bool ReadNumber(Refusal& refusal, const Node& element, std::u16string_view path,
                std::u16string_view name, LONGLONG min, LONGLONG max,
                std::optional<LONGLONG>* value) {
    std::optional<std::u16string> text = AttributeOf(element, name);
    if (!text) {
        return true;
    }
    LONGLONG number = 0;
    if (ParseWholeInteger(*text, min, max, &number) != WholeNumber::kNumber) {
        return refusal.Fail(Utf8(path) + "\\" + Utf8(name) + ": not a number from " +
                            std::to_string(min) + " to " + std::to_string(max));
    }
    *value = number;
    return true;
}

// "path*0options" keeps what follows the final "*0" apart.
MediaPath SplitMediaPath(const std::u16string& text) {
    std::size_t marker = text.rfind(u"*0");
    if (marker == std::u16string::npos) {
        return {text, {}};
    }
    return {text.substr(0, marker), text.substr(marker + 2)};
}

bool ParseSource(Refusal& refusal, const Node& source, GraphConfiguration& configuration) {
    std::optional<std::u16string> type = AttributeOf(source, u"type");
    if (!type) {
        return refusal.Fail("source: no type");
    }
    configuration.videoFile = SplitMediaPath(AttributeOr(source, u"videofile"));
    configuration.audioFile = SplitMediaPath(AttributeOr(source, u"audiofile"));
    configuration.videoDevice = AttributeOr(source, u"videodev");
    configuration.audioDevice = AttributeOr(source, u"audiodev");
    configuration.videoClsid = AttributeOr(source, u"videoclsid");
    configuration.audioClsid = AttributeOr(source, u"audioclsid");
    if (*type == u"file") {
        configuration.sourceType = SourceType::File;
        if (configuration.videoFile.empty() && configuration.audioFile.empty()) {
            return refusal.Fail("source: a file source names no file");
        }
    } else if (*type == u"live") {
        configuration.sourceType = SourceType::Live;
        if (configuration.videoDevice.empty() && configuration.audioDevice.empty() &&
            configuration.videoClsid.empty() && configuration.audioClsid.empty()) {
            return refusal.Fail("source: a live source names no device");
        }
    } else if (*type == u"graphsplitter") {
        configuration.sourceType = SourceType::GraphSplitter;
    } else {
        return refusal.Fail("source: unknown type \"" + Utf8(*type) + "\"");
    }
    return true;
}

bool ParseTarget(Refusal& refusal, const Node& target, GraphConfiguration& configuration) {
    configuration.targetType = u"render";
    if (!target) {
        return true;
    }
    if (std::optional<std::u16string> type = AttributeOf(target, u"type")) {
        configuration.targetType = *type;
    }
    configuration.targetFile = AttributeOr(target, u"file");
    configuration.targetRendersVideo = AttributeOr(target, u"video") != u"0";
    std::optional<LONGLONG> width, height, frameTime;
    if (!ReadNumber(refusal, target, u"target", u"videocx", 1, kMaxVideoSide, &width) ||
        !ReadNumber(refusal, target, u"target", u"videocy", 1, kMaxVideoSide, &height) ||
        !ReadNumber(refusal, target, u"target", u"frametime", 1, kMaxFrameTime, &frameTime)) {
        return false;
    }
    if (width) {
        configuration.targetWidth = static_cast<LONG>(*width);
    }
    if (height) {
        configuration.targetHeight = static_cast<LONG>(*height);
    }
    configuration.targetFrameTime = frameTime;
    return true;
}

bool ParseEvent(Refusal& refusal, const Node& params, EventTarget& event) {
    Node element = params ? params.ChildElement(u"event") : Node();
    if (!element) {
        return true;
    }
    std::optional<LONGLONG> window, message, instanceData;
    if (!ReadNumber(refusal, element, u"params\\event", u"window", 0,
                    std::numeric_limits<LONGLONG>::max(), &window) ||
        !ReadNumber(refusal, element, u"params\\event", u"message", 0, 0xFFFF, &message) ||
        !ReadNumber(refusal, element, u"params\\event", u"instdata",
                    std::numeric_limits<LONGLONG>::min(), std::numeric_limits<LONGLONG>::max(),
                    &instanceData)) {
        return false;
    }
    event.window = static_cast<std::uint64_t>(window.value_or(0));
    event.message = static_cast<UINT>(message.value_or(0));
    event.instanceData = static_cast<LONG_PTR>(instanceData.value_or(0));
    event.enabled = event.window != 0 && AttributeOr(element, u"enable") != u"0";
    return true;
}

bool ParseStream(Refusal& refusal, const Node& stream, std::string_view name,
                 StreamConfiguration& configuration) {
    configuration.present = static_cast<bool>(stream);
    if (!stream) {
        return true;
    }
    for (Node effect = stream.ChildElement(u"effect"); effect;
         effect = effect.NextSiblingElement(u"effect")) {
        if (configuration.effects.size() == kMaxEffectsPerStream) {
            return refusal.Fail(std::string(name) + ": more than " +
                                std::to_string(kMaxEffectsPerStream) + " effects");
        }
        EffectConfiguration parsed;
        parsed.id = AttributeOr(effect, u"id");
        if (parsed.id.empty()) {
            return refusal.Fail(std::string(name) + "\\effect: no id");
        }
        parsed.clsid = AttributeOr(effect, u"clsid");
        parsed.optional = AttributeOr(effect, u"optional") == u"1";
        parsed.direct = AttributeOr(effect, u"direct") == u"1";
        configuration.effects.push_back(std::move(parsed));
    }
    return true;
}

bool ParseConnections(Refusal& refusal, const Node& root, GraphConfiguration& configuration) {
    for (Node connect = root.ChildElement(u"connect"); connect;
         connect = connect.NextSiblingElement(u"connect")) {
        if (configuration.connections.size() == kMaxConnections) {
            return refusal.Fail("more than " + std::to_string(kMaxConnections) + " connections");
        }
        ConnectionConfiguration parsed{AttributeOr(connect, u"out"), AttributeOr(connect, u"in"),
                                       AttributeOr(connect, u"type"),
                                       AttributeOr(connect, u"outpin"),
                                       AttributeOr(connect, u"inpin")};
        if (parsed.out.empty() || parsed.in.empty()) {
            return refusal.Fail("connect: needs both out and in");
        }
        configuration.connections.push_back(std::move(parsed));
    }
    return true;
}

bool ParseCompressor(Refusal& refusal, const Node& root, std::u16string_view name) {
    Node params = root.ChildElement(name).ChildElement(u"params");
    if (!params) {
        return true;
    }
    std::optional<LONGLONG> ignored;
    std::u16string path = std::u16string(name) + u"\\params";
    return ReadNumber(refusal, params, path, u"bitrate", 0, std::numeric_limits<LONG>::max(),
                      &ignored) &&
           ReadNumber(refusal, params, path, u"keyrate", 0, std::numeric_limits<LONG>::max(),
                      &ignored);
}

bool CheckConfigureChildren(Refusal& refusal, const Node& root) {
    for (Node child = root.FirstChild(); child; child = child.NextSibling()) {
        if (!child.IsElement()) {
            continue;
        }
        CString name = child.Name();
        bool known = false;
        for (std::u16string_view allowed : kConfigureChildren) {
            known = known || name.str() == allowed;
        }
        if (!known) {
            return refusal.Fail("unknown element <" + Utf8(name.str()) + ">");
        }
    }
    return true;
}

}  // namespace

ParseResult ParseGraphConfiguration(const WCHAR* text, GraphConfiguration* configuration) {
    ParseResult result;
    Refusal refusal(result);
    if (text == nullptr || configuration == nullptr) {
        result.result = E_POINTER;
        result.error = "no configuration";
        return result;
    }
    std::u16string_view view(text);
    if (view.size() > kMaxConfigurationLength) {
        refusal.Fail("configuration longer than " + std::to_string(kMaxConfigurationLength));
        return result;
    }
    GraphConfiguration parsed;
    parsed.document = xml::Document::Create();
    if (FAILED(parsed.document->LoadXml(view))) {
        refusal.Fail("not well-formed XML");
        return result;
    }
    Node root = parsed.document->DocumentElement();
    if (root.Name().str() != u"configure") {
        refusal.Fail("the root element is not <configure>");
        return result;
    }
    Node source = root.ChildElement(u"source");
    if (!source) {
        refusal.Fail("no <source>");
        return result;
    }
    Node params = root.ChildElement(u"params");
    bool valid =
        CheckConfigureChildren(refusal, root) && ParseSource(refusal, source, parsed) &&
        ParseTarget(refusal, root.ChildElement(u"target"), parsed) &&
        ParseEvent(refusal, params, parsed.event) &&
        ParseStream(refusal, root.ChildElement(u"videostream"), "videostream", parsed.video) &&
        ParseStream(refusal, root.ChildElement(u"audiostream"), "audiostream", parsed.audio) &&
        ParseConnections(refusal, root, parsed) &&
        ParseCompressor(refusal, root, u"videocompressor") &&
        ParseCompressor(refusal, root, u"audiocompressor");
    if (valid) {
        *configuration = std::move(parsed);
    }
    return result;
}

}  // namespace haldor::mediagraph
