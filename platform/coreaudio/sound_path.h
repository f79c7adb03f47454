// Where the program's sound goes and comes from, chosen once at start:
// 0. the device catalogue's simulated endpoints, when its file lists them (the user chose them);
// 1. the machine's sound server, when one answers (a desktop's own);
// 2. otherwise a private sound server the program starts for itself, when the server's daemon
//    ("pulseaudio") is installed: it listens only on a socket in a folder of the program's private
//    runtime folder, and plays on one output without a sound card ("Haldor output"), so that
//    what the program plays reaches recordings through that output's loopback. It ends with the
//    program (and is started again should it end before);
// 3. otherwise the device catalogue's simulated endpoints, whose loopback also carries what the
//    program plays into them (simulated_endpoint_sound.h).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace haldor::devices {

enum class SoundPathKind { MachineServer, PrivateServer, Simulated };

struct SoundPath {
    SoundPathKind kind = SoundPathKind::Simulated;
    // One line for the log: which path, and why not the ones before it.
    std::string description;
};

struct SoundPathOptions {
    // Told later when the server's connection is lost and when it is back.
    std::function<void(const std::string& message)> log;
    // The daemon started for a private server, looked for in PATH; empty: none is started.
    std::string daemon = "pulseaudio";
};

SoundPath StartSoundPath(const SoundPathOptions& options);

// A private server's command: the daemon listening on PrivateSoundServerSocket(folder) and
// logging into `folder` (a folder only this user reaches), with no configuration of the
// machine's; the caller adds its devices ("-L", module). Its environment keeps the files it
// writes in `folder`.
std::string PrivateSoundServerSocket(const std::filesystem::path& folder);
std::vector<std::string> PrivateSoundServerArguments(const std::string& daemon,
                                                     const std::filesystem::path& folder);
std::vector<std::string> PrivateSoundServerEnvironment(const std::filesystem::path& folder);
// Ends the connection and the private server, if any; the catalogue keeps no server endpoint.
void StopSoundPath();

}  // namespace haldor::devices
