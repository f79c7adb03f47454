// Small media clips made by tests with the ffmpeg command from its built-in sources (test
// patterns, solid colours, tones), so that no media file is stored in the tree. Test code only;
// ffmpeg is installed by scripts/setup and run as a child process (no shell).
#pragma once

#include <string>
#include <vector>

#include "platform/module/child_process_test_support.h"

namespace haldor::mediagraph::testing {

struct ClipResult {
    bool made = false;
    std::string output;  // what ffmpeg said, for failure messages
};

// Runs ffmpeg with `arguments` between its quiet options and the output path (overwritten).
inline ClipResult MakeClip(const std::vector<std::string>& arguments, const std::string& path) {
    std::vector<std::string> command = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back(path);
    haldor::testing::ProgramResult result =
        haldor::testing::RunProgram(command, {.mergeStandardError = true});
    return {result.exitCode == 0, result.output};
}

// A picture source of ffmpeg's: "color=c=red:s=64x36:r=10:d=1" and the like.
inline std::vector<std::string> LavfiInput(const std::string& source) {
    return {"-f", "lavfi", "-i", source};
}

// Colours that stay apart through 4:2:0 subsampling and a lossy codec: one per second, each
// lasting `secondsEach`, at 10 frames a second.
inline std::vector<std::string> ColourSequence(const std::vector<std::string>& colours,
                                               const std::string& size, int secondsEach) {
    std::vector<std::string> arguments;
    std::string filter;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        arguments.insert(arguments.end(), {"-f", "lavfi", "-i",
                                           "color=c=" + colours[i] + ":s=" + size +
                                               ":r=10:d=" + std::to_string(secondsEach)});
        filter += "[" + std::to_string(i) + ":v]";
    }
    filter += "concat=n=" + std::to_string(colours.size()) + ":v=1:a=0[v]";
    arguments.insert(arguments.end(), {"-filter_complex", filter, "-map", "[v]"});
    return arguments;
}

}  // namespace haldor::mediagraph::testing
