// Helpers for the file seam's tests: a scratch folder with plain reads, writes and listings that
// do not go through the code under test.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/environment/temporary_folder_test_support.h"
#include "platform/text/convert.h"

namespace haldor::files::testing {

class ScratchFolder {
public:
    const std::filesystem::path& path() const { return m_folder.path(); }
    std::filesystem::path operator/(const std::string& name) const { return path() / name; }

    static std::u16string ModelPath(const std::filesystem::path& path) {
        return Utf8ToUtf16(path.string());
    }
    static void Write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static mode_t PermissionsOf(const std::filesystem::path& path) {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
    }
    // The names in the folder itself, hidden ones included.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

private:
    haldor::testing::TemporaryFolder m_folder;
};

}  // namespace haldor::files::testing
