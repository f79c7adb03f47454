// A fresh folder for one test's files, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/environment/temporary_folder_test_support.h"
#include "platform/text/convert.h"

namespace haldor::xml {

class ScratchFolder {
public:
    const std::filesystem::path& Path() const { return m_folder.path(); }
    std::string File(const std::string& name) const { return (m_folder.path() / name).string(); }
    std::u16string WideFile(const std::string& name) const { return Utf8ToUtf16(File(name)); }

    // Names of the entries in the folder, sorted.
    std::string Listing() const {
        std::set<std::string> sorted;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
            sorted.insert(entry.path().filename().string());
        }
        std::string names;
        for (const std::string& name : sorted) {
            names += name + ";";
        }
        return names;
    }

    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    haldor::testing::TemporaryFolder m_folder;
};

}  // namespace haldor::xml
