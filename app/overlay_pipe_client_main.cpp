// A client of an in-game overlay page's pipe, as an overlay inside a game would be, for the
// program's tests: `overlay_pipe_client PIPE BEFORE AFTER`, the colours B,G,R,A of the page's
// first pixel before and after the client works it.
//
// It reads frames until one of 320 x 240 comes in BEFORE, then sends the page a control event
// ("control,a,b"), a typed "x" (WM_CHAR) and a new size (640 x 480), and reads until both a frame
// of 640 x 480 in AFTER and an "extcmd" message of the page have come. It prints the first frame
// it got ("first frame,W,H BYTES B,G,R,A"), the two frames it waited for ("page …", "answer …")
// and the page's message ("extcmd,…"), and ends with 0; with 1, and a line saying why, when the
// pipe fails or what it waits for does not come in time. Every read is bounded, and so is the
// whole wait: a page that never shows what is asked (or another process's page) fails the test
// instead of hanging it.
#include <cstdio>
#include <string>
#include <utility>

#include "common/pipes/pipe_test_support.h"
#include "platform/clock/clock.h"
#include "platform/clock/test_watchdog.h"
#include "platform/text/convert.h"

namespace {

// "frame,W,H BYTES B,G,R,A" (A its first pixel), or the header alone for a message without one.
std::string Summary(const pipe_testing::ReceivedMessage& message) {
    std::string text = Utf16ToUtf8(message.header);
    const auto& pixels = message.payload;
    if (message.header.rfind(u"frame,", 0) == 0) {
        text += " " + std::to_string(pixels.size());
        if (pixels.size() >= 4) {
            text += " " + std::to_string(pixels[0]) + "," + std::to_string(pixels[1]) + "," +
                    std::to_string(pixels[2]) + "," + std::to_string(pixels[3]);
        }
    }
    return text;
}

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Reads messages until `done` holds for the summary of one, which is then in `last` (else the
// last one read). False when the pipe fails or the time runs out first.
template <class Done>
bool ReadUntil(pipe_testing::RawPeer& peer, ULONGLONG end, std::string& last, Done done) {
    pipe_testing::ReceivedMessage message;
    while (GetTickCount64() < end && peer.ReadMessage(&message)) {
        last = Summary(message);
        if (done(last)) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: overlay_pipe_client PIPE BEFORE AFTER\n");
        return 2;
    }
    const std::string before = std::string("frame,320,240 307200 ") + argv[2];
    const std::string after = std::string("frame,640,480 1228800 ") + argv[3];
    pipe_testing::RawPeer peer;
    if (!peer.Open(Utf8ToUtf16(argv[1]))) {
        Print("the pipe cannot be opened");
        return 1;
    }
    const ULONGLONG end = GetTickCount64() + haldor::testing::kRealTimeLimitMs;
    std::string last;
    bool first = true;
    if (!ReadUntil(peer, end, last, [&](const std::string& summary) {
            if (std::exchange(first, false)) {
                Print("first " + summary);
            }
            return summary == before;
        })) {
        Print("no frame of 320 x 240 in " + std::string(argv[2]) + " came; the last: " + last);
        return 1;
    }
    Print("page " + last);
    // WM_CHAR (258) of 'x' (120); WM_SIZE (5) with 640 in bits 0-15 and 480 in bits 16-31 of
    // lParam: (480 << 16) | 640.
    for (const char16_t* body : {u"control,a,b", u"message,258,120,1", u"message,5,0,31457920"}) {
        if (!peer.Write(pipe_testing::Frame(pipe_testing::MessageBody(body)))) {
            Print("the page's pipe took no message");
            return 1;
        }
    }
    bool answered = false;
    std::string command;
    if (!ReadUntil(peer, end, last, [&](const std::string& summary) {
            if (summary.rfind("extcmd,", 0) == 0 && command.empty()) {
                command = summary;
                Print(summary);
            } else if (summary == after && !answered) {
                answered = true;
                Print("answer " + summary);
            }
            return answered && !command.empty();
        })) {
        Print("no frame of 640 x 480 in " + std::string(argv[3]) + " and page message came; " +
              "the last: " + last);
        return 1;
    }
    return 0;
}
