// Parses arbitrary bytes (UTF-8) as a media graph's configuration. The text before the first
// 0xFF byte (never part of UTF-8 text) is the configuration; what follows is a value path that
// is looked up on the parsed document and, when it names an attribute, written and read back.
// A refused text must say why and leave the output alone; an accepted one must hold within the
// parser's limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/xml/xml_path.h"
#include "engines/mediagraph/graph_configuration.h"
#include "fuzz/fuzz_check.h"
#include "platform/text/convert.h"

namespace {

using namespace haldor::mediagraph;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t cut = bytes.find('\xFF');
    const std::u16string text = Utf8ToUtf16(bytes.substr(0, cut));
    const std::u16string path =
        cut == std::string_view::npos ? std::u16string() : Utf8ToUtf16(bytes.substr(cut + 1));

    GraphConfiguration configuration;
    configuration.targetFile = u"untouched";
    ParseResult result = ParseGraphConfiguration(text.c_str(), &configuration);
    if (FAILED(result.result)) {
        FuzzCheck(result.result == E_INVALIDARG && !result.error.empty());
        FuzzCheck(configuration.targetFile == u"untouched" && !configuration.document);
        return 0;
    }
    FuzzCheck(configuration.document != nullptr);
    FuzzCheck(configuration.video.effects.size() <= kMaxEffectsPerStream);
    FuzzCheck(configuration.audio.effects.size() <= kMaxEffectsPerStream);
    FuzzCheck(configuration.connections.size() <= kMaxConnections);
    FuzzCheck(configuration.targetWidth.value_or(1) >= 1 &&
              configuration.targetWidth.value_or(1) <= kMaxVideoSide);
    FuzzCheck(configuration.targetHeight.value_or(1) >= 1 &&
              configuration.targetHeight.value_or(1) <= kMaxVideoSide);
    FuzzCheck(configuration.targetFrameTime.value_or(1) >= 1 &&
              configuration.targetFrameTime.value_or(1) <= kMaxFrameTime);
    FuzzCheck(configuration.event.message <= 0xFFFF);

    const haldor::xml::Node root = configuration.document->DocumentElement();
    haldor::xml::Node attribute = haldor::xml::FindXmlPathAttribute(root, path);
    if (attribute && SUCCEEDED(attribute.SetText(u"value"))) {
        attribute = haldor::xml::FindXmlPathAttribute(root, path);
        FuzzCheck(attribute && attribute.Text().str() == u"value");
    }
    return 0;
}
