// A second process for the pipe tests: connects to the pipe named by its argument, says
// "hello" with its payload "child", answers every "ping" with "pong" carrying the same payload,
// and ends with exit code 0 on "bye" (1 when something fails or takes too long).
#include <string>

#include "common/pipes/pipe_connection.h"
#include "platform/clock/clock.h"
#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"

namespace {

constexpr DWORD kLimitMs = 20000;

class ChildConnection : public CJXPipesConn {
public:
    ChildConnection() : CJXPipesConn(0), m_bye(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~ChildConnection() override {
        Disconnect(0);
        CloseHandle(m_bye);
    }

    HRESULT OnMessage(const WCHAR* header, const BYTE* payload, UINT length) override {
        const std::u16string text = header;
        if (text == u"ping") {
            SendData(u"pong", length, payload);
        } else if (text == u"bye") {
            SetEvent(m_bye);
        }
        return S_OK;
    }

    bool WaitForBye() { return WaitForSingleObject(m_bye, kLimitMs) == WAIT_OBJECT_0; }

private:
    HANDLE m_bye;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const std::string ascii = argv[1];
    const std::u16string name(ascii.begin(), ascii.end());
    ChildConnection connection;
    const ULONGLONG end = GetTickCount64() + kLimitMs;
    while (connection.Connect(name.c_str(), 100, 0) != S_OK) {
        if (GetTickCount64() > end) {
            return 1;
        }
        Sleep(5);
    }
    static const char kPayload[] = "child";
    if (FAILED(connection.SendData(u"hello", sizeof kPayload - 1, kPayload))) {
        return 1;
    }
    return connection.WaitForBye() ? 0 : 1;
}
