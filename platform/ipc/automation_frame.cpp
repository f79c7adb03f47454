#include "platform/ipc/automation_frame.h"

#include <bit>
#include <type_traits>
#include <utility>

namespace haldor::ipc {
namespace {

// Layout, all numbers little-endian:
//   header: operation u16, call id u32, object id u32, argument count u16;
//   each argument: a type tag u8 (the index in AutomationValue), then
//     empty, null, descriptor: nothing (descriptors travel beside the bytes);
//     text: null flag u8, then unless null a length u32 in UTF-16 units and the units;
//     i4, ui4, object id: 4 bytes; ui8, r8: 8 bytes; bool: u8 0 or 1;
//     text array: lower bound i32, element count u32, then each element as a text.

// The fewest bytes one array element takes (a null flag), so a count can be checked against
// the bytes left before anything is reserved for it.
constexpr std::size_t kMinElementBytes = 1;

// The wire tag of the alternative T: its index in AutomationValue.
template <typename T, std::size_t Index = 0>
constexpr std::uint8_t TagOf() {
    if constexpr (std::is_same_v<std::variant_alternative_t<Index, AutomationValue>, T>) {
        return Index;
    } else {
        return TagOf<T, Index + 1>();
    }
}

class Writer {
public:
    explicit Writer(std::vector<std::byte>* out) : out_(out) {}

    template <typename T>
    void Number(T value) {
        std::uint64_t bits = 0;
        if constexpr (std::is_same_v<T, double>) {
            bits = std::bit_cast<std::uint64_t>(value);
        } else {
            bits = static_cast<std::make_unsigned_t<T>>(value);
        }
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            out_->push_back(static_cast<std::byte>((bits >> (8 * i)) & 0xFF));
        }
    }

    void Text(const AutomationText& text) {
        Number<std::uint8_t>(text ? 0 : 1);
        if (text) {
            Number(static_cast<std::uint32_t>(text->size()));
            for (char16_t unit : *text) {
                Number(static_cast<std::uint16_t>(unit));
            }
        }
    }

private:
    std::vector<std::byte>* out_;
};

class Reader {
public:
    explicit Reader(std::span<const std::byte> bytes) : bytes_(bytes) {}

    std::size_t left() const { return bytes_.size() - position_; }

    template <typename T>
    bool Number(T* value) {
        if (left() < sizeof(T)) {
            return false;
        }
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bits |= static_cast<std::uint64_t>(bytes_[position_ + i]) << (8 * i);
        }
        position_ += sizeof(T);
        if constexpr (std::is_same_v<T, double>) {
            *value = std::bit_cast<double>(bits);
        } else {
            *value = static_cast<T>(bits);
        }
        return true;
    }

    // A byte that must be 0 or 1.
    AutomationFrameError Flag(bool* value) {
        std::uint8_t byte = 0;
        if (!Number(&byte)) {
            return AutomationFrameError::kTruncated;
        }
        if (byte > 1) {
            return AutomationFrameError::kBadValue;
        }
        *value = byte == 1;
        return AutomationFrameError::kNone;
    }

    AutomationFrameError Text(AutomationText* text) {
        bool isNull = false;
        if (const auto error = Flag(&isNull); error != AutomationFrameError::kNone) {
            return error;
        }
        if (isNull) {
            text->reset();
            return AutomationFrameError::kNone;
        }
        std::uint32_t length = 0;
        if (!Number(&length) || left() / 2 < length) {
            return AutomationFrameError::kTruncated;
        }
        std::u16string units(length, u'\0');
        for (char16_t& unit : units) {
            std::uint16_t value = 0;
            Number(&value);
            unit = static_cast<char16_t>(value);
        }
        *text = std::move(units);
        return AutomationFrameError::kNone;
    }

private:
    std::span<const std::byte> bytes_;
    std::size_t position_ = 0;
};

struct DescriptorSource {
    std::vector<kernel::UniqueFd>* descriptors;
    std::size_t next = 0;
};

// Reads the value of type `tag` into *value.
AutomationFrameError ReadValue(Reader* reader, std::uint8_t tag, DescriptorSource* source,
                               AutomationValue* value) {
    using Error = AutomationFrameError;
    auto number = [&]<typename T>(T zero) {
        if (!reader->Number(&zero)) {
            return Error::kTruncated;
        }
        *value = zero;
        return Error::kNone;
    };
    switch (tag) {
        case TagOf<AutomationEmpty>():
            *value = AutomationEmpty{};
            return Error::kNone;
        case TagOf<AutomationNull>():
            *value = AutomationNull{};
            return Error::kNone;
        case TagOf<AutomationText>(): {
            AutomationText text;
            const Error error = reader->Text(&text);
            *value = std::move(text);
            return error;
        }
        case TagOf<std::int32_t>():
            return number(std::int32_t{0});
        case TagOf<std::uint32_t>():
            return number(std::uint32_t{0});
        case TagOf<std::uint64_t>():
            return number(std::uint64_t{0});
        case TagOf<bool>(): {
            bool flag = false;
            const Error error = reader->Flag(&flag);
            *value = flag;
            return error;
        }
        case TagOf<double>():
            return number(0.0);
        case TagOf<AutomationObjectId>(): {
            AutomationObjectId object;
            if (!reader->Number(&object.id)) {
                return Error::kTruncated;
            }
            *value = object;
            return Error::kNone;
        }
        case TagOf<AutomationTextArray>(): {
            AutomationTextArray array;
            std::uint32_t count = 0;
            if (!reader->Number(&array.lowerBound) || !reader->Number(&count) ||
                reader->left() / kMinElementBytes < count) {
                return Error::kTruncated;
            }
            array.elements.resize(count);
            for (AutomationText& element : array.elements) {
                if (const Error error = reader->Text(&element); error != Error::kNone) {
                    return error;
                }
            }
            *value = std::move(array);
            return Error::kNone;
        }
        case TagOf<AutomationDescriptor>():
            if (source->next >= source->descriptors->size()) {
                return Error::kDescriptorMismatch;
            }
            *value = AutomationDescriptor{std::move((*source->descriptors)[source->next++])};
            return Error::kNone;
        default:
            return Error::kUnknownType;
    }
}

static_assert(std::variant_size_v<AutomationValue> == 11,
              "a new alternative needs a case in ReadValue and a layout in WriteValue");

void WriteValue(Writer* writer, const AutomationValue& value, std::vector<int>* descriptors) {
    writer->Number(static_cast<std::uint8_t>(value.index()));  // TagOf the alternative
    std::visit(
        [&](const auto& alternative) {
            using T = std::decay_t<decltype(alternative)>;
            if constexpr (std::is_same_v<T, AutomationText>) {
                writer->Text(alternative);
            } else if constexpr (std::is_same_v<T, bool>) {
                writer->Number<std::uint8_t>(alternative ? 1 : 0);
            } else if constexpr (std::is_arithmetic_v<T>) {
                writer->Number(alternative);
            } else if constexpr (std::is_same_v<T, AutomationObjectId>) {
                writer->Number(alternative.id);
            } else if constexpr (std::is_same_v<T, AutomationTextArray>) {
                writer->Number(alternative.lowerBound);
                writer->Number(static_cast<std::uint32_t>(alternative.elements.size()));
                for (const AutomationText& element : alternative.elements) {
                    writer->Text(element);
                }
            } else if constexpr (std::is_same_v<T, AutomationDescriptor>) {
                descriptors->push_back(alternative.fd.get());
            }
        },
        value);
}

}  // namespace

AutomationFrameError EncodeAutomationFrame(const AutomationFrame& frame,
                                           EncodedAutomationFrame* encoded) {
    encoded->bytes.clear();
    encoded->descriptors.clear();
    if (frame.arguments.size() > kMaxAutomationArguments) {
        return AutomationFrameError::kTooLarge;
    }
    Writer writer(&encoded->bytes);
    writer.Number(frame.operation);
    writer.Number(frame.callId);
    writer.Number(frame.objectId);
    writer.Number(static_cast<std::uint16_t>(frame.arguments.size()));
    for (const AutomationValue& argument : frame.arguments) {
        WriteValue(&writer, argument, &encoded->descriptors);
    }
    if (encoded->bytes.size() > kMaxAutomationFrameBytes ||
        encoded->descriptors.size() > kMaxAutomationDescriptors) {
        return AutomationFrameError::kTooLarge;
    }
    return AutomationFrameError::kNone;
}

AutomationFrameError DecodeAutomationFrame(std::span<const std::byte> bytes,
                                           std::vector<kernel::UniqueFd> descriptors,
                                           AutomationFrame* frame) {
    using Error = AutomationFrameError;
    if (bytes.size() > kMaxAutomationFrameBytes || descriptors.size() > kMaxAutomationDescriptors) {
        return Error::kTooLarge;
    }
    Reader reader(bytes);
    AutomationFrame read;
    std::uint16_t count = 0;
    if (!reader.Number(&read.operation) || !reader.Number(&read.callId) ||
        !reader.Number(&read.objectId) || !reader.Number(&count)) {
        return Error::kTruncated;
    }
    if (count > kMaxAutomationArguments) {
        return Error::kTooLarge;
    }
    DescriptorSource source{&descriptors};
    read.arguments.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint8_t tag = 0;
        if (!reader.Number(&tag)) {
            return Error::kTruncated;
        }
        AutomationValue value;
        if (const Error error = ReadValue(&reader, tag, &source, &value); error != Error::kNone) {
            return error;
        }
        read.arguments.push_back(std::move(value));
    }
    if (reader.left() != 0) {
        return Error::kTrailingBytes;
    }
    if (source.next != descriptors.size()) {
        return Error::kDescriptorMismatch;
    }
    *frame = std::move(read);
    return Error::kNone;
}

}  // namespace haldor::ipc
