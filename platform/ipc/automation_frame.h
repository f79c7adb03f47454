// The frames that automation clients and the host exchange over an automation socket
// (automation_socket.h): one frame per packet, carrying an operation, a call id, the object the
// frame is about, and typed arguments that mirror the VARIANT types the automation interfaces
// use. Descriptors (waitable values) travel beside the bytes, one for each descriptor argument,
// in argument order.
//
// Every frame comes from a peer we do not control, so the reader trusts nothing: the frame size,
// the argument count, each text's length and each array's element count are capped, each count
// is checked against the bytes actually left before anything is reserved, booleans and null
// flags must be exactly 0 or 1, and a frame with bytes left over, an unknown type, or a number
// of descriptors other than its descriptor arguments is refused whole. Reading is linear in the
// frame's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/kernel/unique_fd.h"

namespace haldor::ipc {

// Caps on what one frame may hold. A text or array may use the whole frame, but no more.
constexpr std::size_t kMaxAutomationFrameBytes = 128 * 1024;
constexpr std::size_t kMaxAutomationArguments = 64;
constexpr std::size_t kMaxAutomationDescriptors = 8;

// A BSTR argument: a null BSTR is distinct from an empty one.
using AutomationText = std::optional<std::u16string>;

struct AutomationEmpty {
    bool operator==(const AutomationEmpty&) const = default;
};
struct AutomationNull {
    bool operator==(const AutomationNull&) const = default;
};
// A reference to an object by its id, scoped to the connection that carries it.
struct AutomationObjectId {
    std::uint32_t id = 0;
    bool operator==(const AutomationObjectId&) const = default;
};
// A one-dimensional array of BSTRs, with the lower bound its sender gave it.
struct AutomationTextArray {
    std::int32_t lowerBound = 0;
    std::vector<AutomationText> elements;
    bool operator==(const AutomationTextArray&) const = default;
};
// A passed descriptor; the argument owns it.
struct AutomationDescriptor {
    kernel::UniqueFd fd;
};

// One argument. The alternatives' order is the wire's type tag; never reorder them.
using AutomationValue = std::variant<AutomationEmpty, AutomationNull, AutomationText, std::int32_t,
                                     std::uint32_t, std::uint64_t, bool, double, AutomationObjectId,
                                     AutomationTextArray, AutomationDescriptor>;

struct AutomationFrame {
    std::uint16_t operation = 0;  // what the frame asks or answers; the layer above names them
    std::uint32_t callId = 0;     // pairs a reply with its call, in either direction
    std::uint32_t objectId = 0;   // the object the frame is about, scoped to the connection
    std::vector<AutomationValue> arguments;
};

// Why a frame was refused.
enum class AutomationFrameError {
    kNone,
    kTooLarge,            // over kMaxAutomationFrameBytes, too many arguments or descriptors
    kTruncated,           // ends inside a header, a value or an element
    kUnknownType,         // a type tag no value has
    kBadValue,            // a boolean or null flag other than 0 or 1
    kTrailingBytes,       // bytes after the last argument
    kDescriptorMismatch,  // descriptors other in number than the descriptor arguments
};

// A frame laid out for sending: the bytes, and the descriptors to pass beside them (borrowed
// from the frame's arguments, in order).
struct EncodedAutomationFrame {
    std::vector<std::byte> bytes;
    std::vector<int> descriptors;
};

// Lays `frame` out. kNone, or kTooLarge when it breaks a cap the reader would hold it to.
AutomationFrameError EncodeAutomationFrame(const AutomationFrame& frame,
                                           EncodedAutomationFrame* encoded);

// Reads a frame from `bytes` and the `descriptors` that came with it, which it takes over
// whatever the outcome (a refused frame closes them). kNone with *frame set, or why not.
AutomationFrameError DecodeAutomationFrame(std::span<const std::byte> bytes,
                                           std::vector<kernel::UniqueFd> descriptors,
                                           AutomationFrame* frame);

}  // namespace haldor::ipc
