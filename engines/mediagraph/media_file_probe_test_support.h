// What ffprobe reads in a recording: its streams, its duration, its key frames and the name of
// its sound track. Test code only;
// ffprobe is installed by scripts/setup and run as a child process (no shell).
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/module/child_process_test_support.h"

namespace haldor::mediagraph::testing {

struct ProbedStream {
    std::string codecType;  // "video", "audio"
    std::string codecName;  // "h264", "aac"
    int width = 0;
    int height = 0;
    std::string frameRate;  // "30/1"
};

struct ProbedMedia {
    bool readable = false;
    std::string output;  // what ffprobe said, for failure messages
    std::vector<ProbedStream> streams;
    double duration = 0;  // seconds
};

inline std::map<std::string, std::string> ProbeFields(const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream parts(line);
    std::string part;
    while (std::getline(parts, part, '|')) {
        if (std::size_t equals = part.find('='); equals != std::string::npos) {
            fields[part.substr(0, equals)] = part.substr(equals + 1);
        }
    }
    return fields;
}

inline ProbedMedia ProbeMedia(const std::string& path) {
    ProbedMedia media;
    haldor::testing::ProgramResult probed = haldor::testing::RunProgram(
        {"ffprobe", "-v", "error", "-show_entries",
         "stream=codec_type,codec_name,width,height,r_frame_rate:format=duration", "-of",
         "compact=p=0", path},
        {.mergeStandardError = true});
    media.output = probed.output;
    media.readable = probed.exitCode == 0;
    std::istringstream lines(probed.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::map<std::string, std::string> fields = ProbeFields(line);
        if (fields.contains("codec_type")) {
            ProbedStream stream;
            stream.codecType = fields["codec_type"];
            stream.codecName = fields["codec_name"];
            stream.width = std::atoi(fields["width"].c_str());
            stream.height = std::atoi(fields["height"].c_str());
            stream.frameRate = fields["r_frame_rate"];
            media.streams.push_back(stream);
        } else if (fields.contains("duration")) {
            media.duration = std::atof(fields["duration"].c_str());
        }
    }
    return media;
}

// The name a container keeps for its sound track; empty when none.
inline std::string SoundTrackName(const std::string& path) {
    haldor::testing::ProgramResult probed = haldor::testing::RunProgram(
        {"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
         "stream_tags=handler_name", "-of", "csv=p=0", path});
    std::string name = probed.output;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) {
        name.pop_back();
    }
    return name;
}

// The "TAG:" lines of what an ffprobe run printed, as a map.
inline std::map<std::string, std::string> ProbedFormatTags(
    const std::vector<std::string>& command) {
    haldor::testing::ProgramResult probed = haldor::testing::RunProgram(command);
    std::map<std::string, std::string> tags;
    std::istringstream lines(probed.output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (line.starts_with("TAG:") && equals != std::string::npos) {
            tags[line.substr(4, equals - 4)] = line.substr(equals + 1);
        }
    }
    return tags;
}

// The tags of the container (or stream address) as a player sees them once it has read every
// packet, so that metadata sent during the recording counts too.
inline std::map<std::string, std::string> FormatTags(const std::string& path) {
    return ProbedFormatTags({"ffprobe", "-v", "error", "-count_packets", "-show_entries",
                             "format_tags", "-of", "default=noprint_wrappers=1", path});
}

// The tags a viewer of a live RTMP stream is given when it joins: the stream's latest metadata.
inline std::map<std::string, std::string> LiveStreamTags(const std::string& url) {
    return ProbedFormatTags({"ffprobe", "-v", "error", "-rtmp_live", "live", "-analyzeduration",
                             "1000000", "-show_entries", "format_tags", "-of",
                             "default=noprint_wrappers=1", url});
}

// The pictures a decoder gets out of the video stream; -1 when it cannot be read.
inline int DecodedVideoFrames(const std::string& path) {
    haldor::testing::ProgramResult probed = haldor::testing::RunProgram(
        {"ffprobe", "-v", "error", "-select_streams", "v", "-count_frames", "-show_entries",
         "stream=nb_read_frames", "-of", "csv=p=0", path});
    return probed.exitCode == 0 && !probed.output.empty() ? std::atoi(probed.output.c_str()) : -1;
}

// The frame numbers of the video stream's key frames, in order.
inline std::vector<int> KeyFrames(const std::string& path) {
    haldor::testing::ProgramResult probed =
        haldor::testing::RunProgram({"ffprobe", "-v", "error", "-select_streams", "v",
                                     "-show_entries", "frame=key_frame", "-of", "csv=p=0", path});
    std::vector<int> keyFrames;
    std::istringstream lines(probed.output);
    std::string line;
    int frame = 0;
    while (std::getline(lines, line)) {
        // Side data comes on lines of its own.
        if (line.starts_with("0") || line.starts_with("1")) {
            if (line.starts_with("1")) {
                keyFrames.push_back(frame);
            }
            ++frame;
        }
    }
    return keyFrames;
}

}  // namespace haldor::mediagraph::testing
