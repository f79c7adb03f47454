// Ending the browser needs nothing of it: it is not asked to close, so a shut-down never waits
// for an answer or for the browser to end by itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engines/browser/chromium/browser_process.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/module/child_process_test_support.h"

namespace haldor::chromium::testing {
namespace {

// A browser that answers every request on its pipe, writes each method it is asked for into
// `log`, and never ends by itself (not even when asked to, nor when its pipe closes).
std::string FakeBrowserScript(const std::string& log) {
    return "#!/usr/bin/env python3\n"
           "import json, os, signal\n"
           "signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
           "requests = os.fdopen(3, 'rb', buffering=0)\n"
           "answers = os.fdopen(4, 'wb', buffering=0)\n"
           "pending = b''\n"
           "while True:\n"
           "    chunk = requests.read(65536)\n"
           "    if not chunk:\n"
           "        break\n"
           "    pending += chunk\n"
           "    while b'\\0' in pending:\n"
           "        message, pending = pending.split(b'\\0', 1)\n"
           "        request = json.loads(message)\n"
           "        with open('" +
           log +
           "', 'a') as methods:\n"
           "            methods.write(request['method'] + '\\n')\n"
           "        result = {'product': 'HeadlessChrome/120.7.7.7'} "
           "if request['method'] == 'Browser.getVersion' else {}\n"
           "        answers.write(json.dumps({'id': request['id'], 'result': result}).encode() "
           "+ b'\\0')\n"
           "while True:\n"
           "    signal.pause()\n";
}

TEST(BrowserProcessEnd, TheBrowserIsEndedWithoutBeingAskedToClose) {
    haldor::testing::TemporaryFolder folder;
    const std::string log = (folder.path() / "methods").string();
    const std::string script = (folder.path() / "browser").string();
    std::ofstream(script) << FakeBrowserScript(log);
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);

    BrowserProcessOptions options;
    options.executable = script;
    std::string failure;
    std::shared_ptr<BrowserProcess> process = BrowserProcess::Shared(options, &failure);
    ASSERT_TRUE(process) << failure;
    ASSERT_EQ(process->VersionText(), u"Chrome/120.7.7.7") << "another browser was running";
    const pid_t id = process->Id();

    process->End();
    EXPECT_TRUE(haldor::testing::ProcessEnds(id));
    std::ifstream methods(log);
    const std::string asked((std::istreambuf_iterator<char>(methods)), {});
    EXPECT_NE(asked.find("Browser.getVersion\n"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("Browser.close"), std::string::npos) << asked;
}

}  // namespace
}  // namespace haldor::chromium::testing
