// A client of an in-game overlay page's pipe, as an overlay inside a game would be, for the
// program's tests: it reads the page's first frame, sends the page a control event ("control,a,b")
// and a new size (640 x 480), and reads frames until one of that size arrives. It prints each of
// the two frames as "frame W H BYTES B,G,R,A" (A its first pixel) and ends with 0; with 1, and a
// line saying why, when the pipe fails first or no frame of the new size comes in time. Every
// read is bounded, and so is the whole wait for the new size: a page that keeps painting at its
// old size (or another process's page) fails the test instead of hanging it.
#include <cstdio>
#include <string>

#include "common/pipes/pipe_test_support.h"
#include "platform/clock/clock.h"
#include "platform/clock/test_watchdog.h"
#include "platform/text/convert.h"

namespace {

void PrintFrame(const pipe_testing::ReceivedMessage& message) {
    const std::string header = Utf16ToUtf8(message.header);
    const auto& pixels = message.payload;
    std::printf("%s %zu", header.c_str(), pixels.size());
    if (pixels.size() >= 4) {
        std::printf(" %u,%u,%u,%u", pixels[0], pixels[1], pixels[2], pixels[3]);
    }
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: overlay_pipe_client PIPE\n");
        return 2;
    }
    pipe_testing::RawPeer peer;
    if (!peer.Open(Utf8ToUtf16(argv[1]))) {
        std::printf("the pipe cannot be opened\n");
        return 1;
    }
    pipe_testing::ReceivedMessage message;
    if (!peer.ReadMessage(&message)) {
        std::printf("no frame came\n");
        return 1;
    }
    PrintFrame(message);
    // 640 in bits 0-15 and 480 in bits 16-31 of lParam: (480 << 16) | 640.
    if (!peer.Write(pipe_testing::Frame(pipe_testing::MessageBody(u"control,a,b"))) ||
        !peer.Write(pipe_testing::Frame(pipe_testing::MessageBody(u"message,5,0,31457920")))) {
        std::printf("the page's pipe took no message\n");
        return 1;
    }
    const ULONGLONG end = GetTickCount64() + haldor::testing::kRealTimeLimitMs;
    while (GetTickCount64() < end && peer.ReadMessage(&message)) {
        if (message.header == u"frame,640,480") {
            PrintFrame(message);
            return 0;
        }
    }
    std::printf("no frame of 640 x 480 came\n");
    return 1;
}
