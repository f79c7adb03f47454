#include "engines/audio/audio_description.h"

#include <string_view>

#include "engines/audio/audio_effect_config.h"
#include "platform/text/number_parse.h"

namespace haldor::audio {
namespace {

std::u16string AttributeText(const xml::Node& element, std::u16string_view name) {
    xml::Node attribute = element.Attribute(name);
    return attribute ? attribute.Text().str() : std::u16string();
}

// The attribute as a non-negative number, 1 when absent; nothing when it is no such number.
std::optional<float> ReadLevel(const xml::Node& element) {
    xml::Node attribute = element.Attribute(u"level");
    if (!attribute) {
        return 1.0f;
    }
    std::optional<double> level = ParseWholeDouble(attribute.Text().str());
    if (!level || *level < 0) {
        return std::nullopt;
    }
    return static_cast<float>(*level);
}

// `enable` as a number, on when absent; nothing when it is no number.
std::optional<bool> ReadEnable(const xml::Node& element) {
    xml::Node attribute = element.Attribute(u"enable");
    if (!attribute) {
        return true;
    }
    std::optional<double> enable = ParseWholeDouble(attribute.Text().str());
    if (!enable) {
        return std::nullopt;
    }
    return *enable != 0;
}

bool ReadSource(std::u16string_view source, AudioObjectModel* model) {
    constexpr std::u16string_view kProcess = u"pid:";
    if (source == u"default") {
        model->kind = SourceKind::DefaultRender;
    } else if (source == u"default:1") {
        model->kind = SourceKind::DefaultCapture;
    } else if (source == u"mix") {
        model->kind = SourceKind::Mix;
    } else if (source == u"custom") {
        model->kind = SourceKind::Custom;
    } else if (source.starts_with(kProcess)) {
        std::u16string_view number = source.substr(kProcess.size());
        if (number.empty() || number.size() > 10 ||
            number.find_first_not_of(u"0123456789") != std::u16string_view::npos) {
            return false;
        }
        model->kind = SourceKind::Process;
    } else {
        model->kind = SourceKind::Endpoint;
    }
    return true;
}

bool ReadEffect(const xml::Node& effect, std::size_t maxChannels, AudioObjectModel* model) {
    std::u16string name = AttributeText(effect, u"name");
    std::u16string config = AttributeText(effect, u"config");
    if (name == u"volume") {
        std::optional<VolumeSetting> volume = ParseVolumeConfig(config);
        if (!volume) {
            return false;
        }
        model->volume *= volume->Gain();
    } else if (name == u"volumech") {
        std::optional<std::vector<float>> volumes = ParseChannelVolumes(config, maxChannels);
        if (!volumes) {
            return false;
        }
        model->channelVolumes = std::move(*volumes);
    } else if (name == u"meters") {
        model->meterPeriod = ParseMeterPeriod(config);
        if (!model->meterPeriod) {
            return false;
        }
    }
    // Other effects (processing the engine does not simulate) leave the levels alone.
    return true;
}

}  // namespace

HRESULT ParseAudioDescription(const WCHAR* text, xml::DocumentPtr* document) {
    if (text == nullptr || document == nullptr) {
        return E_POINTER;
    }
    std::u16string_view view(text);
    if (view.size() > kMaxDescriptionChars) {
        return E_INVALIDARG;
    }
    xml::DocumentPtr parsed = xml::Document::Create();
    HRESULT hr = parsed->LoadXml(view);
    if (FAILED(hr)) {
        return hr;
    }
    *document = std::move(parsed);
    return S_OK;
}

HRESULT ReadAudioObjectModel(const xml::Document& document, std::size_t maxChannels,
                             AudioObjectModel* model) {
    xml::Node root = document.DocumentElement();
    if (!root || root.Name().str() != u"object") {
        return E_INVALIDARG;
    }
    AudioObjectModel read;
    read.id = AttributeText(root, u"id");
    read.source = AttributeText(root, u"source");
    read.tag = AttributeText(root, u"tag");
    std::optional<float> level = ReadLevel(root);
    std::optional<bool> enabled = ReadEnable(root);
    if (read.id.empty() || read.source.empty() || !level || !enabled ||
        !ReadSource(read.source, &read)) {
        return E_INVALIDARG;
    }
    read.level = *level;
    read.enabled = *enabled;

    for (xml::Node effect = root.ChildElement(u"effect"); effect;
         effect = effect.NextSiblingElement(u"effect")) {
        if (!ReadEffect(effect, maxChannels, &read)) {
            return E_INVALIDARG;
        }
    }
    for (xml::Node child = root.ChildElement(u"object"); child;
         child = child.NextSiblingElement(u"object")) {
        std::optional<float> childLevel = ReadLevel(child);
        std::optional<bool> childEnabled = ReadEnable(child);
        if (!childLevel || !childEnabled) {
            return E_INVALIDARG;
        }
        // A child without an id names no object yet (the host fills ids in after building the
        // text); it adds nothing to the mix.
        read.children.push_back({AttributeText(child, u"id"), *childLevel, *childEnabled});
    }
    *model = std::move(read);
    return S_OK;
}

}  // namespace haldor::audio
