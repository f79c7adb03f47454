// Media files made in tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace haldor::mediagraph::testing_files {

// A PCM WAV file with `dataBytes` bytes of silence.
inline std::string WavBytes(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                            std::uint32_t dataBytes) {
    auto put32 = [](std::string& out, std::uint32_t v) {
        out.append(reinterpret_cast<const char*>(&v), 4);
    };
    auto put16 = [](std::string& out, std::uint16_t v) {
        out.append(reinterpret_cast<const char*>(&v), 2);
    };
    std::string wav = "RIFF";
    put32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, channels);
    put32(wav, rate);
    std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    put32(wav, rate * blockAlign);
    put16(wav, blockAlign);
    put16(wav, bits);
    wav += "data";
    put32(wav, dataBytes);
    wav.append(dataBytes, '\0');
    return wav;
}

}  // namespace haldor::mediagraph::testing_files
