// A sound server of a test's own: the PulseAudio daemon listening on a socket in the test's
// folder, with no device of the machine and no configuration of the user's. It has two outputs
// without a sound card, "speakers" (the default) and "headphones", and two inputs that sound a
// sine: "microphone" (the default, 440 Hz) and "line_in" (880 Hz) unless the test names others.
// Each input hears an output of its own ("<input>_feed") on which the server plays its sine: the
// server's own sine input delivers its sound two seconds at a time whatever is asked of it, where
// a microphone delivers it in short pieces, as these do. The server can go away and come back on
// the same socket, as a restarted one does. Test code only; the daemon and its control program
// (pactl) are installed by scripts/setup.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/test_watchdog.h"
#include "platform/coreaudio/sound_path.h"
#include "platform/module/child_process_test_support.h"

namespace haldor::devices::testing {

struct TestSoundSource {
    std::string name;
    int hz = 440;
};

class TestSoundServer {
public:
    explicit TestSoundServer(std::filesystem::path folder,
                             std::vector<TestSoundSource> sources = {{"microphone", 440},
                                                                     {"line_in", 880}})
        : m_folder(std::move(folder)), m_sources(std::move(sources)) {
        std::filesystem::create_directories(m_folder);
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
        Start();
    }
    ~TestSoundServer() { Stop(); }

    bool ready() const { return m_ready; }
    // The daemon's process id; -1 while it does not run.
    int pid() const { return m_process ? m_process->pid() : -1; }
    const std::string& why() const { return m_why; }
    // Where clients reach it, as PULSE_SERVER names a server.
    std::string Address() const { return "unix:" + Socket(); }

    // The server goes away at once, as a crashed one does.
    void Stop() {
        if (m_process) {
            m_process->Kill();
            m_process.reset();
        }
        std::error_code error;
        std::filesystem::remove(Socket(), error);
        m_ready = false;
    }
    // It comes back on the same socket, with its devices as they were made.
    void Start() {
        std::vector<std::string> command = haldor::devices::PrivateSoundServerEnvironment(m_folder);
        command.insert(command.begin(), "env");
        for (const std::string& argument :
             haldor::devices::PrivateSoundServerArguments("pulseaudio", m_folder)) {
            command.push_back(argument);
        }
        command.insert(command.end(), {"-L", "module-null-sink sink_name=speakers rate=48000", "-L",
                                       "module-null-sink sink_name=headphones rate=48000"});
        for (const TestSoundSource& source : m_sources) {
            const std::string feed = source.name + "_feed";
            command.insert(
                command.end(),
                {"-L", "module-null-sink rate=48000 sink_name=" + feed, "-L",
                 "module-sine sink=" + feed + " frequency=" + std::to_string(source.hz), "-L",
                 "module-remap-source channels=1 master=" + feed +
                     ".monitor source_name=" + source.name});
        }
        m_process = std::make_unique<haldor::testing::ChildProcess>(
            command, haldor::testing::ChildProcessOptions{.mergeStandardError = true});
        if (!m_process->started()) {
            m_why = m_process->why();
            return;
        }
        m_ready = haldor::testing::WaitUntil([this] { return Control({"info"}).exitCode == 0; });
        if (m_ready && !m_sources.empty()) {
            m_ready = Control({"set-default-source", m_sources.front().name}).exitCode == 0 &&
                      Control({"set-default-sink", "speakers"}).exitCode == 0;
        }
        if (!m_ready) {
            m_why = "the sound server did not answer: " + Control({"info"}).output;
        }
    }

    // The server's control program with `arguments` ("set-default-sink headphones", ...).
    haldor::testing::ProgramResult Control(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"pactl", "--server=" + Address()});
        return haldor::testing::RunProgram(
            arguments, haldor::testing::ChildProcessOptions{.mergeStandardError = true});
    }

private:
    std::string Socket() const { return haldor::devices::PrivateSoundServerSocket(m_folder); }

    std::filesystem::path m_folder;
    std::vector<TestSoundSource> m_sources;
    std::unique_ptr<haldor::testing::ChildProcess> m_process;
    bool m_ready = false;
    std::string m_why;
};

}  // namespace haldor::devices::testing
