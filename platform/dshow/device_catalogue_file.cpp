#include "platform/dshow/device_catalogue_file.h"

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/base/guid_text.h"
#include "platform/dshow/capture_graph_builder.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/files/file_read.h"
#include "platform/text/convert.h"

namespace haldor::devices {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxItems = 1024;
constexpr std::size_t kMaxHexBlock = 64 * 1024;
constexpr long kMaxFrameSide = 16384;
// Tones above what a 48 kHz mix can carry are no tones.
constexpr double kMaxToneHz = 20000.0;

// Thrown inside the reader only; ReadCatalogueJson turns it into an error result.
struct CatalogueError : std::runtime_error {
    CatalogueError(const std::string& path, const std::string& reason)
        : std::runtime_error(path + ": " + reason) {}
};

// Reads the fields of one object and, when done, refuses any field it was not asked about.
class Fields {
public:
    Fields(const Json& value, std::string path) : m_value(value), m_path(std::move(path)) {
        if (!value.is_object()) {
            throw CatalogueError(m_path, "expected an object");
        }
    }

    // Calls read(value, path) when the field is present.
    template <class Read>
    void Optional(const char* key, Read read) {
        m_known.insert(key);
        auto found = m_value.find(key);
        if (found != m_value.end()) {
            read(*found, Child(key));
        }
    }
    template <class Read>
    void Required(const char* key, Read read) {
        if (!m_value.contains(key)) {
            throw CatalogueError(Child(key), "missing");
        }
        Optional(key, read);
    }

    void Finish() const {
        for (auto it = m_value.begin(); it != m_value.end(); ++it) {
            if (m_known.count(it.key()) == 0) {
                throw CatalogueError(Child(it.key()), "unknown field");
            }
        }
    }

private:
    std::string Child(const std::string& key) const {
        return m_path.empty() ? key : m_path + "." + key;
    }

    const Json& m_value;
    std::string m_path;
    std::set<std::string> m_known;
};

std::u16string Text(const Json& value, const std::string& path) {
    if (!value.is_string()) {
        throw CatalogueError(path, "expected a text");
    }
    const std::string& text = value.get_ref<const std::string&>();
    if (text.size() > kMaxText) {
        throw CatalogueError(path, "text too long");
    }
    return Utf8ToUtf16(text);
}

template <class T>
T Integer(const Json& value, const std::string& path, LONGLONG min = std::numeric_limits<T>::min(),
          LONGLONG max = static_cast<LONGLONG>(std::numeric_limits<T>::max())) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<ULONGLONG>();
        if (number > static_cast<ULONGLONG>(max)) {
            throw CatalogueError(path, "number out of range");
        }
        return static_cast<T>(number);
    }
    if (!value.is_number_integer()) {
        throw CatalogueError(path, "expected a whole number");
    }
    const auto number = value.get<LONGLONG>();
    if (number < min || number > max) {
        throw CatalogueError(path, "number out of range");
    }
    return static_cast<T>(number);
}

double Real(const Json& value, const std::string& path, double min, double max) {
    if (!value.is_number()) {
        throw CatalogueError(path, "expected a number");
    }
    const auto number = value.get<double>();
    if (!std::isfinite(number) || number < min || number > max) {
        throw CatalogueError(path, "number out of range");
    }
    return number;
}

bool Boolean(const Json& value, const std::string& path) {
    if (!value.is_boolean()) {
        throw CatalogueError(path, "expected true or false");
    }
    return value.get<bool>();
}

GUID Guid(const Json& value, const std::string& path) {
    const std::u16string text = Text(value, path);
    GUID guid{};
    if (FAILED(IIDFromString(text.c_str(), &guid))) {
        throw CatalogueError(path, "expected a GUID in braces");
    }
    return guid;
}

// A GUID given by one of the names in `names`, or in braces.
GUID NamedGuid(const Json& value, const std::string& path,
               std::initializer_list<std::pair<const char*, GUID>> names) {
    if (value.is_string()) {
        for (const auto& [name, guid] : names) {
            if (value.get_ref<const std::string&>() == name) {
                return guid;
            }
        }
    }
    return Guid(value, path);
}

std::vector<BYTE> Hex(const Json& value, const std::string& path) {
    if (!value.is_string()) {
        throw CatalogueError(path, "expected hex bytes");
    }
    const std::string& text = value.get_ref<const std::string&>();
    if (text.size() % 2 != 0 || text.size() > 2 * kMaxHexBlock) {
        throw CatalogueError(path, "expected an even number of hex digits, at most 64 KiB");
    }
    auto digit = [&](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        throw CatalogueError(path, "not a hex digit");
    };
    std::vector<BYTE> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<BYTE>(digit(text[2 * i]) * 16 + digit(text[2 * i + 1]));
    }
    return bytes;
}

template <class Read>
void Items(const Json& value, const std::string& path, Read read) {
    if (!value.is_array()) {
        throw CatalogueError(path, "expected a list");
    }
    if (value.size() > kMaxItems) {
        throw CatalogueError(path, "too many items");
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        read(value[i], path + "[" + std::to_string(i) + "]");
    }
}

const std::initializer_list<std::pair<const char*, GUID>> kSubtypes = {
    {"YUY2", MEDIASUBTYPE_YUY2},   {"UYVY", MEDIASUBTYPE_UYVY},     {"NV12", MEDIASUBTYPE_NV12},
    {"YV12", MEDIASUBTYPE_YV12},   {"AYUV", MEDIASUBTYPE_AYUV},     {"RGB24", MEDIASUBTYPE_RGB24},
    {"RGB32", MEDIASUBTYPE_RGB32}, {"ARGB32", MEDIASUBTYPE_ARGB32}, {"MJPG", MEDIASUBTYPE_MJPG},
    {"H264", MEDIASUBTYPE_H264}};

MediaTypeEntry ReadVideo(const Json& value, const std::string& path) {
    Fields fields(value, path);
    GUID subtype{};
    LONG width = 0, height = 0;
    REFERENCE_TIME frameTime = 0;
    int header = 1;
    DWORD interlace = 0;
    fields.Required("subtype",
                    [&](const auto& v, const auto& p) { subtype = NamedGuid(v, p, kSubtypes); });
    fields.Required("width", [&](const auto& v, const auto& p) {
        width = Integer<LONG>(v, p, 1, kMaxFrameSide);
    });
    fields.Required("height", [&](const auto& v, const auto& p) {
        height = Integer<LONG>(v, p, -kMaxFrameSide, kMaxFrameSide);
    });
    fields.Optional("frameTime", [&](const auto& v, const auto& p) {
        frameTime = Integer<REFERENCE_TIME>(v, p, 0, 10'000'000'000LL);
    });
    fields.Optional("header",
                    [&](const auto& v, const auto& p) { header = Integer<int>(v, p, 1, 2); });
    fields.Optional("interlaceFlags",
                    [&](const auto& v, const auto& p) { interlace = Integer<DWORD>(v, p); });
    fields.Finish();
    if (height == 0) {
        throw CatalogueError(path + ".height", "number out of range");
    }
    return MakeVideoType(subtype, width, height, frameTime, header, interlace);
}

MediaTypeEntry ReadAudio(const Json& value, const std::string& path) {
    Fields fields(value, path);
    WORD channels = 2, bits = 16;
    DWORD rate = 48000;
    fields.Optional("channels",
                    [&](const auto& v, const auto& p) { channels = Integer<WORD>(v, p, 1, 32); });
    fields.Optional("samplesPerSec",
                    [&](const auto& v, const auto& p) { rate = Integer<DWORD>(v, p, 1, 768000); });
    fields.Optional("bitsPerSample",
                    [&](const auto& v, const auto& p) { bits = Integer<WORD>(v, p, 8, 64); });
    fields.Finish();
    return MakeAudioType(channels, rate, bits);
}

MediaTypeEntry ReadRaw(const Json& value, const std::string& path) {
    Fields fields(value, path);
    MediaTypeEntry type;
    fields.Required("majortype",
                    [&](const auto& v, const auto& p) { type.majortype = Guid(v, p); });
    fields.Optional("subtype", [&](const auto& v, const auto& p) { type.subtype = Guid(v, p); });
    fields.Optional("formattype",
                    [&](const auto& v, const auto& p) { type.formattype = Guid(v, p); });
    fields.Optional("format", [&](const auto& v, const auto& p) { type.format = Hex(v, p); });
    fields.Finish();
    return type;
}

MediaTypeEntry ReadMediaType(const Json& value, const std::string& path) {
    Fields fields(value, path);
    std::optional<MediaTypeEntry> type;
    auto one = [&](MediaTypeEntry read) {
        if (type) {
            throw CatalogueError(path, "give one of video, audio or raw");
        }
        type = std::move(read);
    };
    fields.Optional("video", [&](const auto& v, const auto& p) { one(ReadVideo(v, p)); });
    fields.Optional("audio", [&](const auto& v, const auto& p) { one(ReadAudio(v, p)); });
    fields.Optional("raw", [&](const auto& v, const auto& p) { one(ReadRaw(v, p)); });
    fields.Finish();
    if (!type) {
        throw CatalogueError(path, "give one of video, audio or raw");
    }
    return *type;
}

PinEntry ReadPin(const Json& value, const std::string& path) {
    Fields fields(value, path);
    PinEntry pin;
    std::optional<std::size_t> current;
    std::string currentPath;
    fields.Optional("id", [&](const auto& v, const auto& p) { pin.id = Text(v, p); });
    fields.Optional("name", [&](const auto& v, const auto& p) { pin.name = Text(v, p); });
    fields.Optional("direction", [&](const auto& v, const auto& p) {
        const std::u16string direction = Text(v, p);
        if (direction != u"input" && direction != u"output") {
            throw CatalogueError(p, "expected input or output");
        }
        pin.direction = direction == u"input" ? PINDIR_INPUT : PINDIR_OUTPUT;
    });
    fields.Optional("category", [&](const auto& v, const auto& p) {
        pin.category =
            NamedGuid(v, p, {{"capture", PIN_CATEGORY_CAPTURE}, {"preview", PIN_CATEGORY_PREVIEW}});
    });
    fields.Optional("streamConfig",
                    [&](const auto& v, const auto& p) { pin.streamConfig = Boolean(v, p); });
    fields.Optional("connected",
                    [&](const auto& v, const auto& p) { pin.connected = Boolean(v, p); });
    fields.Optional("mediaTypes", [&](const auto& v, const auto& p) {
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            pin.mediaTypes.push_back(ReadMediaType(item, itemPath));
        });
    });
    fields.Optional("currentFormat", [&](const auto& v, const auto& p) {
        current = Integer<std::size_t>(v, p, 0, kMaxItems);
        currentPath = p;
    });
    fields.Finish();
    if (current) {
        if (*current >= pin.mediaTypes.size()) {
            throw CatalogueError(currentPath, "no such media type");
        }
        pin.currentFormat = pin.mediaTypes[*current];
    }
    return pin;
}

ControlEntry ReadControl(const Json& value, const std::string& path) {
    Fields fields(value, path);
    ControlEntry control;
    fields.Required("property", [&](const auto& v, const auto& p) {
        control.property = Integer<long>(v, p, 0, 1000);
    });
    fields.Optional("min",
                    [&](const auto& v, const auto& p) { control.min = Integer<LONG>(v, p); });
    fields.Optional("max",
                    [&](const auto& v, const auto& p) { control.max = Integer<LONG>(v, p); });
    fields.Optional("step",
                    [&](const auto& v, const auto& p) { control.step = Integer<LONG>(v, p); });
    fields.Optional("default", [&](const auto& v, const auto& p) {
        control.defaultValue = Integer<LONG>(v, p);
    });
    fields.Optional("caps",
                    [&](const auto& v, const auto& p) { control.caps = Integer<LONG>(v, p); });
    fields.Optional("value",
                    [&](const auto& v, const auto& p) { control.value = Integer<LONG>(v, p); });
    fields.Optional("flags",
                    [&](const auto& v, const auto& p) { control.flags = Integer<LONG>(v, p); });
    fields.Finish();
    if (control.min > control.max) {
        throw CatalogueError(path, "min is above max");
    }
    return control;
}

std::vector<ControlEntry> ReadControls(const Json& value, const std::string& path) {
    std::vector<ControlEntry> controls;
    Items(value, path,
          [&](const auto& v, const auto& p) { controls.push_back(ReadControl(v, p)); });
    return controls;
}

std::vector<CrossbarPinEntry> ReadCrossbarPins(const Json& value, const std::string& path) {
    std::vector<CrossbarPinEntry> pins;
    Items(value, path, [&](const auto& item, const auto& itemPath) {
        Fields fields(item, itemPath);
        CrossbarPinEntry pin;
        fields.Required("type", [&](const auto& v, const auto& p) {
            pin.physicalType = Integer<LONG>(v, p, 1, 8191);
        });
        fields.Optional("related", [&](const auto& v, const auto& p) {
            pin.related = Integer<LONG>(v, p, -1, kMaxItems);
        });
        fields.Finish();
        pins.push_back(pin);
    });
    return pins;
}

CrossbarEntry ReadCrossbar(const Json& value, const std::string& path) {
    Fields fields(value, path);
    CrossbarEntry crossbar;
    std::string routingPath = path;
    fields.Optional(
        "inputs", [&](const auto& v, const auto& p) { crossbar.inputs = ReadCrossbarPins(v, p); });
    fields.Optional("outputs", [&](const auto& v, const auto& p) {
        crossbar.outputs = ReadCrossbarPins(v, p);
    });
    fields.Optional("allowedRoutes", [&](const auto& v, const auto& p) {
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            if (!item.is_array() || item.size() != 2) {
                throw CatalogueError(itemPath, "expected [output, input]");
            }
            crossbar.allowedRoutes.emplace_back(
                Integer<LONG>(item[0], itemPath + "[0]", 0, kMaxItems),
                Integer<LONG>(item[1], itemPath + "[1]", 0, kMaxItems));
        });
    });
    fields.Optional("routing", [&](const auto& v, const auto& p) {
        routingPath = p;
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            crossbar.routing.push_back(Integer<LONG>(item, itemPath, -1, kMaxItems));
        });
    });
    fields.Finish();
    if (crossbar.routing.size() > crossbar.outputs.size()) {
        throw CatalogueError(routingPath, "more routes than outputs");
    }
    for (long input : crossbar.routing) {
        if (input >= static_cast<long>(crossbar.inputs.size())) {
            throw CatalogueError(routingPath, "no such input");
        }
    }
    crossbar.routing.resize(crossbar.outputs.size(), -1);
    return crossbar;
}

KsValueEntry ReadKsValue(const Json& value, const std::string& path) {
    Fields fields(value, path);
    KsValueEntry entry;
    fields.Required("set", [&](const auto& v, const auto& p) { entry.set = Guid(v, p); });
    fields.Required("id", [&](const auto& v, const auto& p) { entry.id = Integer<DWORD>(v, p); });
    fields.Optional("node", [&](const auto& v, const auto& p) {
        entry.node = Integer<ULONG>(v, p, 0, kMaxItems);
    });
    fields.Optional("instancePrefix",
                    [&](const auto& v, const auto& p) { entry.instancePrefix = Hex(v, p); });
    fields.Optional("value", [&](const auto& v, const auto& p) { entry.value = Hex(v, p); });
    fields.Optional("settable",
                    [&](const auto& v, const auto& p) { entry.settable = Boolean(v, p); });
    fields.Finish();
    return entry;
}

std::vector<std::u16string> ReadTexts(const Json& value, const std::string& path) {
    std::vector<std::u16string> texts;
    Items(value, path, [&](const auto& v, const auto& p) { texts.push_back(Text(v, p)); });
    return texts;
}

DeviceEntry ReadDevice(const Json& value, const std::string& path) {
    Fields fields(value, path);
    DeviceEntry device;
    fields.Required("category", [&](const auto& v, const auto& p) {
        device.category = NamedGuid(v, p,
                                    {{"video", CLSID_VideoInputDeviceCategory},
                                     {"audio", CLSID_AudioInputDeviceCategory},
                                     {"audiocompressor", CLSID_AudioCompressorCategory},
                                     {"audiorenderer", CLSID_AudioRendererCategory}});
    });
    fields.Required("displayName", [&](const auto& v, const auto& p) {
        device.displayName = Text(v, p);
        if (device.displayName.empty()) {
            throw CatalogueError(p, "empty");
        }
    });
    fields.Optional("properties", [&](const auto& v, const auto& p) {
        if (!v.is_object() || v.size() > kMaxItems) {
            throw CatalogueError(p, "expected an object of at most 1024 values");
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string propertyPath = p + "." + it.key();
            PropertyEntry property{Utf8ToUtf16(it.key()), std::nullopt, {}};
            if (it->is_number()) {
                property.number = Integer<ULONG>(*it, propertyPath);
            } else {
                property.text = Text(*it, propertyPath);
            }
            device.properties.push_back(std::move(property));
        }
    });
    fields.Optional("filterClass",
                    [&](const auto& v, const auto& p) { device.filterClass = Guid(v, p); });
    fields.Optional("filterName",
                    [&](const auto& v, const auto& p) { device.filterName = Text(v, p); });
    fields.Optional("pins", [&](const auto& v, const auto& p) {
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            device.pins.push_back(ReadPin(item, itemPath));
        });
    });
    fields.Optional("cameraControls", [&](const auto& v, const auto& p) {
        device.cameraControls = ReadControls(v, p);
    });
    fields.Optional("videoProcAmp", [&](const auto& v, const auto& p) {
        device.videoProcAmp = ReadControls(v, p);
    });
    fields.Optional("crossbars", [&](const auto& v, const auto& p) {
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            device.crossbars.push_back(ReadCrossbar(item, itemPath));
        });
    });
    fields.Optional("horizontalLocked", [&](const auto& v, const auto& p) {
        device.horizontalLocked = Integer<LONG>(v, p);
    });
    fields.Optional("topologyNodes", [&](const auto& v, const auto& p) {
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            device.topologyNodes.push_back(Guid(item, itemPath));
        });
    });
    fields.Optional("ksValues", [&](const auto& v, const auto& p) {
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            device.ksValues.push_back(ReadKsValue(item, itemPath));
        });
    });
    fields.Optional("vendorInterfaces", [&](const auto& v, const auto& p) {
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            device.vendorInterfaces.push_back(Guid(item, itemPath));
        });
    });
    fields.Optional("droppedFrames", [&](const auto& v, const auto& p) {
        if (!v.is_array() || v.size() != 2) {
            throw CatalogueError(p, "expected [dropped, not dropped]");
        }
        device.droppedFrames = {Integer<LONG>(v[0], p + "[0]", 0),
                                Integer<LONG>(v[1], p + "[1]", 0)};
    });
    fields.Optional("mixLevel",
                    [&](const auto& v, const auto& p) { device.mixLevel = Real(v, p, 0.0, 1.0); });
    fields.Optional("mixEnabled",
                    [&](const auto& v, const auto& p) { device.mixEnabled = Boolean(v, p); });
    fields.Optional("fileSource",
                    [&](const auto& v, const auto& p) { device.fileSource = Boolean(v, p); });
    fields.Optional("consumers",
                    [&](const auto& v, const auto& p) { device.consumers = ReadTexts(v, p); });
    fields.Optional("usbSpeed",
                    [&](const auto& v, const auto& p) { device.usbSpeed = Integer<LONG>(v, p); });
    fields.Optional("usbSpeedText",
                    [&](const auto& v, const auto& p) { device.usbSpeedText = Text(v, p); });
    fields.Optional("associatedAudio",
                    [&](const auto& v, const auto& p) { device.associatedAudio = Text(v, p); });
    fields.Optional("testPatternColour", [&](const auto& v, const auto& p) {
        device.testPatternColour = Integer<COLORREF>(v, p, 0, 0xFFFFFF);
    });
    fields.Finish();
    return device;
}

MixFormatEntry ReadMixFormat(const Json& value, const std::string& path) {
    Fields fields(value, path);
    MixFormatEntry format;
    format.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    fields.Optional("tag", [&](const auto& v, const auto& p) { format.tag = Integer<WORD>(v, p); });
    fields.Optional("channels", [&](const auto& v, const auto& p) {
        format.channels = Integer<WORD>(v, p, 1, 32);
    });
    fields.Optional("samplesPerSec", [&](const auto& v, const auto& p) {
        format.samplesPerSec = Integer<DWORD>(v, p, 1, 768000);
    });
    fields.Optional("bitsPerSample", [&](const auto& v, const auto& p) {
        format.bitsPerSample = Integer<WORD>(v, p, 1, 64);
    });
    fields.Optional("validBits", [&](const auto& v, const auto& p) {
        format.validBits = Integer<WORD>(v, p, 0, 64);
    });
    fields.Optional("channelMask", [&](const auto& v, const auto& p) {
        format.channelMask = Integer<DWORD>(v, p);
    });
    fields.Optional("subFormat", [&](const auto& v, const auto& p) {
        format.subFormat = NamedGuid(
            v, p, {{"float", KSDATAFORMAT_SUBTYPE_IEEE_FLOAT}, {"pcm", KSDATAFORMAT_SUBTYPE_PCM}});
    });
    fields.Finish();
    return format;
}

EndpointEntry ReadEndpoint(const Json& value, const std::string& path) {
    Fields fields(value, path);
    EndpointEntry endpoint;
    fields.Required("id", [&](const auto& v, const auto& p) {
        endpoint.id = Text(v, p);
        if (endpoint.id.empty()) {
            throw CatalogueError(p, "empty");
        }
    });
    fields.Optional("friendlyName",
                    [&](const auto& v, const auto& p) { endpoint.friendlyName = Text(v, p); });
    fields.Optional("interfaceFriendlyName", [&](const auto& v, const auto& p) {
        endpoint.interfaceFriendlyName = Text(v, p);
    });
    fields.Optional("deviceDescription",
                    [&](const auto& v, const auto& p) { endpoint.deviceDescription = Text(v, p); });
    fields.Required("flow", [&](const auto& v, const auto& p) {
        const std::u16string flow = Text(v, p);
        if (flow != u"render" && flow != u"capture") {
            throw CatalogueError(p, "expected render or capture");
        }
        endpoint.flow = flow == u"render" ? EndpointFlow::Render : EndpointFlow::Capture;
    });
    fields.Optional("state",
                    [&](const auto& v, const auto& p) { endpoint.state = Integer<DWORD>(v, p); });
    fields.Optional("defaultFor", [&](const auto& v, const auto& p) {
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            const std::u16string role = Text(item, itemPath);
            const int index = role == u"console"          ? 0
                              : role == u"multimedia"     ? 1
                              : role == u"communications" ? 2
                                                          : -1;
            if (index < 0) {
                throw CatalogueError(itemPath, "expected console, multimedia or communications");
            }
            endpoint.defaultFor[index] = true;
        });
    });
    fields.Optional("mixFormat", [&](const auto& v, const auto& p) {
        endpoint.mixFormat = ReadMixFormat(v, p);
    });
    fields.Optional("directSoundGuid",
                    [&](const auto& v, const auto& p) { endpoint.directSoundGuid = Text(v, p); });
    fields.Optional("formFactor", [&](const auto& v, const auto& p) {
        endpoint.formFactor = Integer<ULONG>(v, p);
    });
    fields.Optional("jackSubType",
                    [&](const auto& v, const auto& p) { endpoint.jackSubType = Text(v, p); });
    fields.Optional("topologyDeviceId",
                    [&](const auto& v, const auto& p) { endpoint.topologyDeviceId = Text(v, p); });
    fields.Optional("topologyInstanceId", [&](const auto& v, const auto& p) {
        endpoint.topologyInstanceId = Text(v, p);
    });
    fields.Optional("waveNumber", [&](const auto& v, const auto& p) {
        endpoint.waveNumber = Integer<UINT>(v, p, 0, kMaxItems);
    });
    fields.Optional("masterVolume", [&](const auto& v, const auto& p) {
        endpoint.masterVolume = static_cast<float>(Real(v, p, 0.0, 1.0));
    });
    fields.Optional("mute", [&](const auto& v, const auto& p) { endpoint.mute = Boolean(v, p); });
    fields.Optional("toneHz", [&](const auto& v, const auto& p) {
        endpoint.toneHz = static_cast<float>(Real(v, p, 0.0, kMaxToneHz));
    });
    fields.Optional("channelVolumes", [&](const auto& v, const auto& p) {
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            endpoint.channelVolumes.push_back(static_cast<float>(Real(item, itemPath, 0.0, 1.0)));
        });
    });
    fields.Finish();
    return endpoint;
}

AdapterEntry ReadAdapter(const Json& value, const std::string& path) {
    Fields fields(value, path);
    AdapterEntry adapter;
    fields.Optional("description",
                    [&](const auto& v, const auto& p) { adapter.description = Text(v, p); });
    fields.Optional("luid",
                    [&](const auto& v, const auto& p) { adapter.luid = Integer<LONGLONG>(v, p); });
    fields.Optional("instancePath",
                    [&](const auto& v, const auto& p) { adapter.instancePath = Text(v, p); });
    fields.Finish();
    return adapter;
}

DeviceCatalogue ReadCatalogue(const Json& value) {
    Fields fields(value, "");
    DeviceCatalogue catalogue;
    fields.Optional("devices", [&](const auto& v, const auto& p) {
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            catalogue.devices.push_back(ReadDevice(item, itemPath));
        });
    });
    fields.Optional("endpoints", [&](const auto& v, const auto& p) {
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            catalogue.endpoints.push_back(ReadEndpoint(item, itemPath));
        });
    });
    fields.Optional("adapters", [&](const auto& v, const auto& p) {
        Items(v, p, [&](const auto& item, const auto& itemPath) {
            catalogue.adapters.push_back(ReadAdapter(item, itemPath));
        });
    });
    fields.Finish();
    return catalogue;
}

HRESULT Invalid(std::string* error, std::string reason) {
    if (error != nullptr) {
        *error = std::move(reason);
    }
    return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
}

}  // namespace

HRESULT ReadCatalogueJson(std::string_view text, DeviceCatalogue* catalogue, std::string* error) {
    if (catalogue == nullptr) {
        return E_POINTER;
    }
    if (text.size() > kMaxCatalogueFileSize) {
        return Invalid(error, "catalogue larger than 4 MiB");
    }
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        return Invalid(error, "not valid JSON");
    }
    try {
        *catalogue = ReadCatalogue(document);
    } catch (const CatalogueError& failure) {
        return Invalid(error, failure.what());
    }
    return S_OK;
}

HRESULT ReadCatalogueFile(const std::string& path, DeviceCatalogue* catalogue, std::string* error) {
    std::string text;
    const HRESULT hr = files::ReadWholeFile(Utf8ToUtf16(path), kMaxCatalogueFileSize, &text);
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)) {
        return Invalid(error, "catalogue larger than 4 MiB");
    }
    if (FAILED(hr)) {
        if (error != nullptr && hr != HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
            *error = path + ": cannot be read";
        }
        return hr;
    }
    return ReadCatalogueJson(text, catalogue, error);
}

}  // namespace haldor::devices
