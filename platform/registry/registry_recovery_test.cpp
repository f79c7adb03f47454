// A registry database that is damaged, or no database at all, is kept beside under another name,
// reported once, and replaced by an empty one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/files/standard_error_testing.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_test_fixture.h"
#include "platform/registry/registry_testing.h"

namespace registry_testing {
namespace {

using standard_error_testing::StandardErrorCapture;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int CountOccurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class RegistryRecoveryTest : public RegistryTest {
protected:
    std::filesystem::path DatabaseFile() const { return home() / "registry.db"; }

    // A database with a few values, closed, so that the file alone holds them.
    void MakeClosedDatabase() {
        UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"Software\\Kept"));
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(SetText(key.get(),
                              (u"Value" + std::u16string(1, u'A' + i % 26) +
                               std::u16string(1, u'a' + i / 26))
                                  .c_str(),
                              std::u16string(200, u'x')),
                      ERROR_SUCCESS);
        }
        key.Reset();
        ReopenDatabase();
        ASSERT_FALSE(std::filesystem::exists(home() / "registry.db-wal"));
    }

    // The registry in use again after the damage: a write and a read, and no trace of the
    // values the damaged file held.
    void ExpectAFreshWorkingRegistry() {
        UniqueKey key(CreateKey(HKEY_CURRENT_USER, u"After"));
        ASSERT_EQ(SetText(key.get(), u"v", u"works"), ERROR_SUCCESS);
        EXPECT_EQ(DumpTree(HKEY_CURRENT_USER), "After\\\n  v = REG_SZ \"works\"\n");
    }
};

TEST_F(RegistryRecoveryTest, DamageOfEveryKindIsKeptBesideReportedOnceAndReplaced) {
    const struct {
        const char* kind;
        std::function<void(std::string*)> damage;
    } cases[] = {
        {"not a database", [](std::string* bytes) { *bytes = std::string(6000, 'z'); }},
        {"a page overwritten",
         [](std::string* bytes) { bytes->replace(4096, 4096, std::string(4096, '\xFF')); }},
        {"cut after its first page", [](std::string* bytes) { bytes->resize(4096); }},
        {"cut in its header", [](std::string* bytes) { bytes->resize(50); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(ResetToEmptyDatabase(), ERROR_SUCCESS);
        MakeClosedDatabase();
        std::filesystem::remove(home() / "registry.db.corrupt-1");
        std::string bytes = ReadFile(DatabaseFile());
        ASSERT_GT(bytes.size(), 8192u);
        c.damage(&bytes);
        WriteFile(DatabaseFile(), bytes);

        StandardErrorCapture capture;
        ExpectAFreshWorkingRegistry();
        // A second process start finds the new file sound and says nothing.
        ReopenDatabase();
        ExpectAFreshWorkingRegistry();

        const std::string log = capture.Captured();
        EXPECT_EQ(CountOccurrences(log, "\n"), 1) << log;
        EXPECT_EQ(CountOccurrences(log, DatabaseFile().string() + " is damaged"), 1) << log;
        EXPECT_EQ(CountOccurrences(log, "kept as " + DatabaseFile().string() + ".corrupt-1"), 1)
            << log;
        EXPECT_EQ(ReadFile(home() / "registry.db.corrupt-1"), bytes);
    }
}

// While another connection still reads the damaged file, its log stays when this one closes;
// it goes along with the file, and a file moved aside before is not touched.
TEST_F(RegistryRecoveryTest, AnEarlierDamagedFileAndTheLogOfThisOneAreKept) {
    MakeClosedDatabase();
    WriteFile(home() / "registry.db.corrupt-1", "from before");
    std::string bytes = ReadFile(DatabaseFile());
    bytes.replace(4096, 4096, std::string(4096, '\xFF'));
    WriteFile(DatabaseFile(), bytes);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
        SQLITE_OK);
    ASSERT_TRUE(std::filesystem::exists(home() / "registry.db-wal"));

    StandardErrorCapture capture;
    ExpectAFreshWorkingRegistry();
    EXPECT_EQ(ReadFile(home() / "registry.db.corrupt-1"), "from before");
    EXPECT_EQ(ReadFile(home() / "registry.db.corrupt-2"), bytes);
    EXPECT_TRUE(std::filesystem::exists(home() / "registry.db.corrupt-2-wal"));
    EXPECT_EQ(
        CountOccurrences(capture.Captured(), "kept as " + DatabaseFile().string() + ".corrupt-2 "),
        1);
    sqlite3_close(other);
}

TEST_F(RegistryRecoveryTest, AnEmptyFileIsANewDatabaseNotADamagedOne) {
    ReopenDatabase();
    std::filesystem::remove(home() / "registry.db-wal");
    std::filesystem::remove(home() / "registry.db-shm");
    WriteFile(DatabaseFile(), "");

    StandardErrorCapture capture;
    ExpectAFreshWorkingRegistry();
    EXPECT_EQ(capture.Captured(), "");
    EXPECT_FALSE(std::filesystem::exists(home() / "registry.db.corrupt-1"));
}

}  // namespace
}  // namespace registry_testing
