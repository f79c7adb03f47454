#include "platform/ipc/automation_frame.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/eventfd.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using haldor::ipc::AutomationDescriptor;
using haldor::ipc::AutomationEmpty;
using haldor::ipc::AutomationFrame;
using haldor::ipc::AutomationFrameError;
using haldor::ipc::AutomationNull;
using haldor::ipc::AutomationObjectId;
using haldor::ipc::AutomationText;
using haldor::ipc::AutomationTextArray;
using haldor::ipc::AutomationValue;
using haldor::ipc::DecodeAutomationFrame;
using haldor::ipc::EncodeAutomationFrame;
using haldor::ipc::EncodedAutomationFrame;
using haldor::ipc::kMaxAutomationArguments;
using haldor::ipc::kMaxAutomationDescriptors;
using haldor::ipc::kMaxAutomationFrameBytes;
using haldor::kernel::UniqueFd;

std::vector<std::byte> ByteValues(std::initializer_list<int> values) {
    std::vector<std::byte> bytes;
    for (int value : values) {
        bytes.push_back(static_cast<std::byte>(value));
    }
    return bytes;
}

// The header of a frame with operation 1, call 2, object 3 and `count` arguments.
std::vector<std::byte> Header(int count) {
    return ByteValues({1, 0, 2, 0, 0, 0, 3, 0, 0, 0, count & 0xFF, count >> 8});
}

std::vector<std::byte> Append(std::vector<std::byte> bytes, const std::vector<std::byte>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

AutomationFrameError Decode(const std::vector<std::byte>& bytes, AutomationFrame* frame,
                            std::vector<UniqueFd> descriptors = {}) {
    return DecodeAutomationFrame(bytes, std::move(descriptors), frame);
}

UniqueFd NewEventFd() {
    return UniqueFd(eventfd(0, EFD_CLOEXEC));
}

TEST(AutomationFrameTest, EveryValueTypeSurvivesTheRoundTrip) {
    AutomationFrame sent;
    sent.operation = 0xBEEF;
    sent.callId = 0xFFFFFFFE;
    sent.objectId = 77;
    sent.arguments.emplace_back(AutomationEmpty{});
    sent.arguments.emplace_back(AutomationNull{});
    sent.arguments.emplace_back(AutomationText{u"sc\u00e8ne \U0001F3AC"});
    sent.arguments.emplace_back(AutomationText{u""});
    sent.arguments.emplace_back(AutomationText{});  // a null BSTR, not an empty one
    sent.arguments.emplace_back(std::numeric_limits<std::int32_t>::min());
    sent.arguments.emplace_back(std::numeric_limits<std::uint32_t>::max());
    sent.arguments.emplace_back(std::numeric_limits<std::uint64_t>::max() - 1);
    sent.arguments.emplace_back(true);
    sent.arguments.emplace_back(false);
    sent.arguments.emplace_back(-0.125);
    sent.arguments.emplace_back(AutomationObjectId{9});
    sent.arguments.emplace_back(AutomationTextArray{-3, {u"a", std::nullopt, u""}});

    EncodedAutomationFrame encoded;
    ASSERT_EQ(EncodeAutomationFrame(sent, &encoded), AutomationFrameError::kNone);
    EXPECT_TRUE(encoded.descriptors.empty());
    AutomationFrame read;
    ASSERT_EQ(Decode(encoded.bytes, &read), AutomationFrameError::kNone);
    EXPECT_EQ(read.operation, sent.operation);
    EXPECT_EQ(read.callId, sent.callId);
    EXPECT_EQ(read.objectId, sent.objectId);
    ASSERT_EQ(read.arguments.size(), sent.arguments.size());
    for (std::size_t i = 0; i < sent.arguments.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(read.arguments[i].index(), sent.arguments[i].index());
        std::visit(
            [&](const auto& expected) {
                using T = std::decay_t<decltype(expected)>;
                if constexpr (!std::is_same_v<T, AutomationDescriptor>) {
                    EXPECT_EQ(std::get<T>(read.arguments[i]), expected);
                }
            },
            sent.arguments[i]);
    }
}

TEST(AutomationFrameTest, TheLayoutIsLittleEndianWithOneTagPerArgument) {
    AutomationFrame frame;
    frame.operation = 1;
    frame.callId = 2;
    frame.objectId = 3;
    frame.arguments.emplace_back(std::int32_t{0x01020304});
    frame.arguments.emplace_back(AutomationText{u"A"});
    EncodedAutomationFrame encoded;
    ASSERT_EQ(EncodeAutomationFrame(frame, &encoded), AutomationFrameError::kNone);
    EXPECT_EQ(encoded.bytes,
              Append(Header(2), ByteValues({3, 4, 3, 2, 1, 2, 0, 1, 0, 0, 0, 'A', 0})));
}

TEST(AutomationFrameTest, DescriptorsTravelBesideTheBytesInArgumentOrder) {
    AutomationFrame sent;
    sent.arguments.emplace_back(AutomationDescriptor{NewEventFd()});
    sent.arguments.emplace_back(std::int32_t{5});
    sent.arguments.emplace_back(AutomationDescriptor{NewEventFd()});
    EncodedAutomationFrame encoded;
    ASSERT_EQ(EncodeAutomationFrame(sent, &encoded), AutomationFrameError::kNone);
    const int first = std::get<AutomationDescriptor>(sent.arguments[0]).fd.get();
    const int second = std::get<AutomationDescriptor>(sent.arguments[2]).fd.get();
    EXPECT_EQ(encoded.descriptors, (std::vector<int>{first, second}));

    std::vector<UniqueFd> passed;
    passed.push_back(NewEventFd());
    passed.push_back(NewEventFd());
    const int passedFirst = passed[0].get();
    const int passedSecond = passed[1].get();
    AutomationFrame read;
    ASSERT_EQ(Decode(encoded.bytes, &read, std::move(passed)), AutomationFrameError::kNone);
    EXPECT_EQ(std::get<AutomationDescriptor>(read.arguments[0]).fd.get(), passedFirst);
    EXPECT_EQ(std::get<AutomationDescriptor>(read.arguments[2]).fd.get(), passedSecond);
}

TEST(AutomationFrameTest, MalformedFramesAreRefusedWhole) {
    const std::vector<std::byte> int32Argument = ByteValues({3, 1, 0, 0, 0});
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
        AutomationFrameError expected;
    };
    const Case cases[] = {
        {"empty packet", {}, AutomationFrameError::kTruncated},
        {"cut header", ByteValues({1, 0, 2, 0, 0}), AutomationFrameError::kTruncated},
        {"missing argument", Header(1), AutomationFrameError::kTruncated},
        {"cut number", Append(Header(1), ByteValues({3, 1, 0})), AutomationFrameError::kTruncated},
        {"unknown type", Append(Header(1), ByteValues({11})), AutomationFrameError::kUnknownType},
        {"bool of 2", Append(Header(1), ByteValues({6, 2})), AutomationFrameError::kBadValue},
        {"null flag of 2", Append(Header(1), ByteValues({2, 2})), AutomationFrameError::kBadValue},
        {"text longer than the frame",
         Append(Header(1), ByteValues({2, 0, 3, 0, 0, 0, 'a', 0, 'b', 0})),
         AutomationFrameError::kTruncated},
        {"odd byte in a text", Append(Header(1), ByteValues({2, 0, 1, 0, 0, 0, 'a'})),
         AutomationFrameError::kTruncated},
        {"array count beyond the frame",
         Append(Header(1), ByteValues({9, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1})),
         AutomationFrameError::kTruncated},
        {"array count one past the bytes left",
         Append(Header(1), ByteValues({9, 0, 0, 0, 0, 2, 0, 0, 0, 1})),
         AutomationFrameError::kTruncated},
        {"bad flag in an array element",
         Append(Header(1), ByteValues({9, 0, 0, 0, 0, 1, 0, 0, 0, 7})),
         AutomationFrameError::kBadValue},
        {"too many arguments", Header(kMaxAutomationArguments + 1),
         AutomationFrameError::kTooLarge},
        {"bytes after the last argument", Append(Append(Header(1), int32Argument), ByteValues({0})),
         AutomationFrameError::kTrailingBytes},
        {"descriptor argument without a descriptor", Append(Header(1), ByteValues({10})),
         AutomationFrameError::kDescriptorMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutomationFrame frame;
        frame.callId = 99;
        EXPECT_EQ(Decode(c.bytes, &frame), c.expected);
        EXPECT_EQ(frame.callId, 99u) << "a refused frame leaves the output alone";
    }
}

TEST(AutomationFrameTest, DescriptorsWithoutArgumentsAreRefusedAndClosed) {
    std::vector<UniqueFd> passed;
    passed.push_back(NewEventFd());
    const int fd = passed[0].get();
    AutomationFrame frame;
    EXPECT_EQ(Decode(Header(0), &frame, std::move(passed)),
              AutomationFrameError::kDescriptorMismatch);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "a refused frame's descriptors are closed";
}

TEST(AutomationFrameTest, TheWriterKeepsToTheReadersCaps) {
    AutomationFrame tooMany;
    tooMany.arguments.resize(kMaxAutomationArguments + 1);
    AutomationFrame tooLong;
    tooLong.arguments.emplace_back(
        AutomationText{std::u16string(kMaxAutomationFrameBytes / 2, u'x')});
    AutomationFrame tooManyDescriptors;
    for (std::size_t i = 0; i <= kMaxAutomationDescriptors; ++i) {
        tooManyDescriptors.arguments.emplace_back(AutomationDescriptor{NewEventFd()});
    }
    EncodedAutomationFrame encoded;
    EXPECT_EQ(EncodeAutomationFrame(tooMany, &encoded), AutomationFrameError::kTooLarge);
    EXPECT_EQ(EncodeAutomationFrame(tooLong, &encoded), AutomationFrameError::kTooLarge);
    EXPECT_EQ(EncodeAutomationFrame(tooManyDescriptors, &encoded), AutomationFrameError::kTooLarge);
    AutomationFrame read;
    EXPECT_EQ(Decode(std::vector<std::byte>(kMaxAutomationFrameBytes + 1), &read),
              AutomationFrameError::kTooLarge);
}

// The largest frames a peer can craft: as many one-byte array elements as fit, and one text
// that fills the frame. Both are read in one pass, with memory in proportion to the frame.
TEST(AutomationFrameTest, FramesAtTheSizeCapAreReadWhole) {
    const std::size_t elementCount = kMaxAutomationFrameBytes - Header(1).size() - 1 - 8;
    std::vector<std::byte> manyElements = Append(Header(1), ByteValues({9, 0, 0, 0, 0}));
    for (int shift = 0; shift < 32; shift += 8) {
        manyElements.push_back(static_cast<std::byte>((elementCount >> shift) & 0xFF));
    }
    manyElements.resize(kMaxAutomationFrameBytes, std::byte{1});  // each a null BSTR
    AutomationFrame read;
    ASSERT_EQ(Decode(manyElements, &read), AutomationFrameError::kNone);
    const auto& array = std::get<AutomationTextArray>(read.arguments.at(0));
    EXPECT_EQ(array.elements.size(), elementCount);
    EXPECT_FALSE(array.elements.back().has_value());

    const std::size_t units = (kMaxAutomationFrameBytes - Header(1).size() - 1 - 1 - 4) / 2;
    AutomationFrame longText;
    longText.arguments.emplace_back(AutomationText{std::u16string(units, u'z')});
    EncodedAutomationFrame encoded;
    ASSERT_EQ(EncodeAutomationFrame(longText, &encoded), AutomationFrameError::kNone);
    EXPECT_LE(encoded.bytes.size(), kMaxAutomationFrameBytes);
    ASSERT_EQ(Decode(encoded.bytes, &read), AutomationFrameError::kNone);
    EXPECT_EQ(std::get<AutomationText>(read.arguments.at(0))->size(), units);

    // One element more than the bytes can hold is refused before anything is reserved.
    manyElements[Header(1).size() + 5] = std::byte{0xFF};
    manyElements[Header(1).size() + 6] = std::byte{0xFF};
    manyElements[Header(1).size() + 7] = std::byte{0xFF};
    manyElements[Header(1).size() + 8] = std::byte{0x7F};
    EXPECT_EQ(Decode(manyElements, &read), AutomationFrameError::kTruncated);
}

}  // namespace
