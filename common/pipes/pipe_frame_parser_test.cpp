// Received bodies handed straight to OnFrame, as the I/O thread hands them over.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/pipes/pipe_connection.h"
#include "common/pipes/pipe_test_support.h"
#include "platform/files/standard_error_testing.h"
#include "platform/ipc/ipc_testing.h"
#include "platform/ipc/sections.h"

namespace {

using pipe_testing::Body;
using pipe_testing::BodyOf;
using pipe_testing::Bytes;
using pipe_testing::Concat;
using pipe_testing::MessageBody;
using pipe_testing::ReceivedMessage;
using pipe_testing::RecordingConnection;
using pipe_testing::Utf16;

// The receive buffer is aligned; so is this copy of the body.
HRESULT Deliver(RecordingConnection& connection, const Bytes& body) {
    std::unique_ptr<BYTE[]> buffer(new BYTE[body.size() + 1]);
    if (!body.empty()) {
        std::memcpy(buffer.get(), body.data(), body.size());
    }
    return connection.OnFrame(buffer.get(), static_cast<UINT>(body.size()));
}

Bytes SizeBytes(DWORD size) {
    Bytes bytes(4);
    StoreLittleEndian32(bytes.data(), size);
    return bytes;
}

// A PIPE_TAG_MSG2 body: header, NUL, the size, then `name` as given (with or without NUL).
Bytes SectionBody(std::u16string_view header, DWORD size, const Bytes& name) {
    return Body(PIPE_TAG_MSG2, Concat(Concat(Utf16(header), SizeBytes(size)), name));
}

TEST(PipeFrameParserTest, MalformedBodiesAreDroppedWithoutACallback) {
    struct Case {
        const char* what;
        Bytes body;
    };
    const Case cases[] = {
        {"empty", {}},
        {"shorter than a tag", {0x20, 0x67, 0x73}},
        {"tag of another value", Body(0x12345678, Utf16(u"abc"))},
        {"acknowledgement", Body(PIPE_TAG_MSGA, Utf16(u"section"))},
        {"tag alone", Body(PIPE_TAG_MSG, {})},
        {"header without NUL", Body(PIPE_TAG_MSG, Utf16(u"abc", false))},
        {"odd length, no NUL before the last byte", Body(PIPE_TAG_MSG, {0x61, 0x00, 0x00})},
        {"NUL split across the end", Body(PIPE_TAG_MSG, {0x61, 0x00, 0x62, 0x00, 0x00})},
        {"section body without NUL", Body(PIPE_TAG_MSG2, Utf16(u"abc", false))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingConnection connection;
        EXPECT_EQ(Deliver(connection, c.body), S_OK);
        EXPECT_TRUE(connection.Messages().empty());
        EXPECT_EQ(connection.QueuedMessages(), 0u);
    }
}

TEST(PipeFrameParserTest, MessageBodiesGiveHeaderAndPayload) {
    struct Case {
        const char* what;
        Bytes body;
        std::u16string header;
        bool payloadNull;
        Bytes payload;
    };
    const Case cases[] = {
        {"NUL as the last unit: no payload", MessageBody(u"abc"), u"abc", true, {}},
        {"empty header", MessageBody(u"", {7, 8}), u"", false, {7, 8}},
        {"empty header, nothing else", MessageBody(u""), u"", true, {}},
        {"odd payload", MessageBody(u"hi", {1, 2, 3}), u"hi", false, {1, 2, 3}},
        {"payload of zero bytes", MessageBody(u"z", {0, 0}), u"z", false, {0, 0}},
        {"odd length ending in a NUL unit",
         Body(PIPE_TAG_MSG, {0x61, 0x00, 0x00, 0x00, 0x09}),
         u"a",
         false,
         {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingConnection connection;
        EXPECT_EQ(Deliver(connection, c.body), S_OK);
        const auto messages = connection.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].header, c.header);
        EXPECT_EQ(messages[0].payloadNull, c.payloadNull);
        EXPECT_EQ(messages[0].payload, c.payload);
    }
}

TEST(PipeFrameParserTest, OnMessageResultIsTheFramesResult) {
    RecordingConnection connection;
    connection.m_messageResult = E_FAIL;
    EXPECT_EQ(Deliver(connection, MessageBody(u"x")), E_FAIL);
    connection.m_messageResult = S_FALSE;
    EXPECT_EQ(Deliver(connection, MessageBody(u"x")), S_FALSE);
}

TEST(PipeFrameParserTest, SectionBodiesWithoutAUsableNameGiveAnEmptyPayloadAndNoAck) {
    struct Case {
        const char* what;
        Bytes body;
    };
    const Case cases[] = {
        {"no payload area", Body(PIPE_TAG_MSG2, Utf16(u"h"))},
        {"shorter than the size", Body(PIPE_TAG_MSG2, Concat(Utf16(u"h"), {1, 0, 0}))},
        {"size alone", SectionBody(u"h", 16, {})},
        {"name without NUL", SectionBody(u"h", 16, Utf16(u"sec", false))},
        {"empty name", SectionBody(u"h", 16, Utf16(u""))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingConnection connection;
        EXPECT_EQ(Deliver(connection, c.body), S_OK);
        const auto messages = connection.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].header, u"h");
        EXPECT_TRUE(messages[0].payloadNull);
        EXPECT_EQ(connection.QueuedMessages(), 0u);
    }
}

// The acknowledgement queued for `name`, checked byte for byte.
void ExpectAck(RecordingConnection& connection, std::u16string_view name) {
    ASSERT_EQ(connection.QueuedMessages(), 1u);
    ComPtr<CJXPipesMsg> ack = connection.TakeQueued();
    EXPECT_EQ(BodyOf(*ack), Body(PIPE_TAG_MSGA, Utf16(name)));
}

TEST(PipeFrameParserTest, MissingSectionIsLoggedDeliveredEmptyAndStillAcknowledged) {
    RecordingConnection connection;
    std::string log;
    {
        standard_error_testing::StandardErrorCapture capture;
        EXPECT_EQ(Deliver(connection, SectionBody(u"frame", 64, Utf16(u"no-such-section"))), S_OK);
        log = capture.Captured();
    }
    EXPECT_NE(log.find("] MOpen failed: 2\n"), std::string::npos) << log;
    const auto messages = connection.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].header, u"frame");
    EXPECT_TRUE(messages[0].payloadNull);
    EXPECT_EQ(messages[0].payload.size(), 0u);
    ExpectAck(connection, u"no-such-section");
}

// A section of this user holding `bytes`.
class TestSection {
public:
    TestSection(const std::u16string& name, const Bytes& bytes)
        : m_handle(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(bytes.size()), name.c_str())) {
        if (m_handle == nullptr) {
            ADD_FAILURE() << "CreateFileMappingW failed: " << GetLastError();
            return;
        }
        void* view = MapViewOfFile(m_handle, FILE_MAP_WRITE, 0, 0, 0);
        if (view == nullptr) {
            ADD_FAILURE() << "MapViewOfFile failed: " << GetLastError();
            return;
        }
        std::memcpy(view, bytes.data(), bytes.size());
        UnmapViewOfFile(view);
    }
    ~TestSection() { CloseHandle(m_handle); }

private:
    HANDLE m_handle;
};

TEST(PipeFrameParserTest, SectionPayloadIsTheFirstBytesOfTheSection) {
    const std::u16string name = u"frame-section-" + pipe_testing::UniquePipeName().substr(9);
    Bytes contents(100);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        contents[i] = static_cast<BYTE>(i * 3);
    }
    TestSection section(name, contents);
    RecordingConnection connection;
    // Bytes after the name's NUL are ignored.
    EXPECT_EQ(Deliver(connection, SectionBody(u"pic", 40, Concat(Utf16(name), {0xEE}))), S_OK);
    const auto messages = connection.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].header, u"pic");
    EXPECT_FALSE(messages[0].payloadNull);
    EXPECT_EQ(messages[0].payload, Bytes(contents.begin(), contents.begin() + 40));
    ExpectAck(connection, name);
}

TEST(PipeFrameParserTest, SectionSizeBeyondTheSectionIsRefused) {
    const std::u16string name = u"short-section-" + pipe_testing::UniquePipeName().substr(9);
    TestSection section(name, Bytes(16, 0x5A));
    RecordingConnection connection;
    std::string log;
    {
        standard_error_testing::StandardErrorCapture capture;
        EXPECT_EQ(Deliver(connection, SectionBody(u"pic", 1u << 20, Utf16(name))), S_OK);
        log = capture.Captured();
    }
    EXPECT_NE(log.find("] MOpenMap failed: 5\n"), std::string::npos) << log;
    const auto messages = connection.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].payloadNull);
    ExpectAck(connection, name);
}

TEST(PipeFrameParserTest, ASectionCutWhileItIsReadDeliversNoPayload) {
    const std::u16string name = u"cut-section-" + pipe_testing::UniquePipeName().substr(9);
    TestSection section(name, Bytes(4096, 0x5A));
    RecordingConnection connection;
    std::string log;
    {
        ipc_testing::ScopedSectionCutWhileRead cut(10);
        standard_error_testing::StandardErrorCapture capture;
        EXPECT_EQ(Deliver(connection, SectionBody(u"pic", 4096, Utf16(name))), S_OK);
        log = capture.Captured();
    }
    EXPECT_NE(log.find("] MOpenMap failed: 5\n"), std::string::npos) << log;
    const auto messages = connection.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].payloadNull);
    ExpectAck(connection, name);
}

}  // namespace
