#include "engines/mediagraph/output_target.h"

#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

// A streaming address that names no server: the host keeps it when a channel has no stream
// name, so only its file (if any) is written.
constexpr std::string_view kNoServer = "rtmp://nomaster";

// The text before the first `separator`, and the rest after it (empty when there is none).
std::pair<std::string, std::string> SplitFirst(std::string_view text, std::string_view separator) {
    std::size_t at = text.find(separator);
    if (at == std::string_view::npos) {
        return {std::string(text), {}};
    }
    return {std::string(text.substr(0, at)), std::string(text.substr(at + separator.size()))};
}

void ReadOptions(std::string_view options, OutputTarget& target) {
    while (!options.empty()) {
        std::size_t end = options.find('\\');
        std::string_view option = options.substr(0, end);
        if (option.starts_with("vid:")) {
            target.videoCodec = option.substr(4);
        } else if (option.starts_with("aud:")) {
            target.audioCodec = option.substr(4);
        } else if (!option.empty()) {
            target.extraOptions.emplace_back(option);
        }
        options = end == std::string_view::npos ? std::string_view() : options.substr(end + 1);
    }
}

// "<url>+<stream name>[+<file>]", or "rtmp://nomaster[+<file>]".
void ReadStreamAddress(const std::string& address, OutputTarget& target) {
    auto [url, rest] = SplitFirst(address, "+");
    if (url == kNoServer) {
        target.file = rest;
        return;
    }
    auto [streamName, file] = SplitFirst(rest, "+");
    target.file = file;
    if (!streamName.empty()) {
        target.streamUrl = url + (url.ends_with('/') ? "" : "/") + streamName;
    }
}

}  // namespace

bool ParseOutputTarget(std::u16string_view fileType, std::u16string_view targetText,
                       OutputTarget* target) {
    *target = {};
    auto [address, options] = SplitFirst(Utf16ToUtf8(targetText), "\\\\");
    ReadOptions(options, *target);
    const std::string type = Utf16ToUtf8(fileType);
    if (type == "flash\\rtmp") {
        target->container = "flv";
        ReadStreamAddress(address, *target);
    } else if (type == "flash\\flv") {
        target->container = "flv";
        target->file = address;
    } else if (type.starts_with("unk\\") && type.size() > 4) {
        target->container = type.substr(4);
        target->file = address;
    } else if (fileType == kFrameTargetFileType) {
        target->frameChannel = address;
    } else if (fileType == kStreamDelayFileType) {
        return true;
    } else {
        return false;
    }
    return !target->streamUrl.empty() || !target->file.empty() || !target->frameChannel.empty();
}

std::string DescribeTarget(const OutputTarget& target) {
    std::string text = target.container;
    if (!target.streamUrl.empty()) {
        // The stream name is the last path element; what comes before it names only the server.
        text += " stream " + target.streamUrl.substr(0, target.streamUrl.rfind('/') + 1) + "***";
    }
    if (!target.frameChannel.empty()) {
        text += "frames " + target.frameChannel;
    }
    if (!target.file.empty()) {
        text += " file " + target.file;
    }
    return text;
}

}  // namespace haldor::mediagraph
