// The real libraries the loading tests load (test_library_answer.cpp, built as
// test_library_42 and test_library_7), copied into a scratch folder of the test's own so their
// permissions and contents are the test's to set. The folder lies in the build tree, where the
// test programs themselves run from: the temporary folder may be mounted without the right to
// map files as code.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/types.h"
#include "platform/module/modules.h"
#include "platform/text/convert.h"

namespace haldor::module::testing {

inline constexpr const char* kLibrary42 = HALDOR_TEST_LIBRARY_42;
inline constexpr const char* kLibrary7 = HALDOR_TEST_LIBRARY_7;

// The function each test library exports, answering the number it was built with.
using TestLibraryAnswer = int (*)();

// The answer of a loaded test library; -1 when the module exports no answer.
inline int Answer(HMODULE module) {
    auto answer = reinterpret_cast<TestLibraryAnswer>(GetProcAddress(module, "TestLibraryAnswer"));
    return answer != nullptr ? answer() : -1;
}

class ScratchLibraries {
public:
    ScratchLibraries() {
        std::string pattern = std::string(HALDOR_TEST_LIBRARY_SCRATCH) + "/scratch-XXXXXX";
        EXPECT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
        m_root = pattern;
        std::filesystem::create_directory(Folder());
        chmod(Folder().c_str(), 0755);
        ForgetRuns();
    }
    ~ScratchLibraries() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    ScratchLibraries(const ScratchLibraries&) = delete;
    ScratchLibraries& operator=(const ScratchLibraries&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path Folder() const { return m_root / "libraries"; }

    static std::vector<BYTE> Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>());
    }
    static void Write(const std::filesystem::path& path, const std::vector<BYTE>& bytes,
                      mode_t mode = 0644) {
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        chmod(path.c_str(), mode);
    }
    // A copy of a built library in the folder; its model path.
    std::u16string Place(const char* library, const std::string& name, mode_t mode = 0644) const {
        Write(Folder() / name, Read(library), mode);
        return ModelPath(Folder() / name);
    }
    static std::u16string ModelPath(const std::filesystem::path& path) {
        return Utf8ToUtf16(path.string());
    }

    // Whether a test library's code ran (its constructor) since the last ForgetRuns.
    static bool Ran(int answer) {
        return std::getenv(("HALDOR_TEST_LIBRARY_RAN_" + std::to_string(answer)).c_str()) !=
               nullptr;
    }
    static void ForgetRuns() {
        unsetenv("HALDOR_TEST_LIBRARY_RAN_42");
        unsetenv("HALDOR_TEST_LIBRARY_RAN_7");
    }

private:
    std::filesystem::path m_root;
};

}  // namespace haldor::module::testing
