// A file of the fuzzing process's own, for targets whose subject reads a path: each input is
// written to it in turn, and it is removed when the process exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "fuzz/fuzz_check.h"

class FuzzScratchFile {
public:
    // `stem` and `extension` ("bmp_reader", ".bmp") name the file in the temporary folder.
    FuzzScratchFile(const std::string& stem, const std::string& extension)
        : path_((std::filesystem::temp_directory_path() /
                 ("haldor_" + stem + "_fuzz_" + std::to_string(std::random_device{}()) + extension))
                    .string()) {}
    ~FuzzScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    FuzzScratchFile(const FuzzScratchFile&) = delete;
    FuzzScratchFile& operator=(const FuzzScratchFile&) = delete;

    const std::string& Path() const { return path_; }

    // Replaces the file's bytes with the input's.
    void Write(const std::uint8_t* data, std::size_t size) const {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        FuzzCheck(file != nullptr);
        FuzzCheck(std::fwrite(data, 1, size, file) == size);
        std::fclose(file);
    }

private:
    std::string path_;
};
