// A test fixture whose every test starts from an empty registry in a per-user folder of its
// own, and a few helpers. Test code only.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_testing.h"

namespace registry_testing {

// Closes the key it holds.
class UniqueKey {
public:
    UniqueKey() = default;
    explicit UniqueKey(HKEY key) : key_(key) {}
    ~UniqueKey() { Reset(); }
    UniqueKey(const UniqueKey&) = delete;
    UniqueKey& operator=(const UniqueKey&) = delete;

    HKEY get() const { return key_; }
    PHKEY out() {
        Reset();
        return &key_;
    }
    void Reset() {
        if (key_ != nullptr) {
            RegCloseKey(key_);
            key_ = nullptr;
        }
    }

private:
    HKEY key_ = nullptr;
};

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReopenDatabase();
        ASSERT_EQ(ResetToEmptyDatabase(), ERROR_SUCCESS);
    }
    // Before the folder goes.
    void TearDown() override { ReopenDatabase(); }

    const std::filesystem::path& home() const { return home_.path(); }

    // The key `path` below `parent`, made when missing; the test fails when it cannot be.
    static HKEY CreateKey(HKEY parent, const std::u16string& path, REGSAM access = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    static LSTATUS SetBytes(HKEY key, const WCHAR* name, DWORD type,
                            const std::vector<BYTE>& data) {
        return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
    }

    // A REG_SZ or REG_EXPAND_SZ value with its NUL, as callers write texts.
    static LSTATUS SetText(HKEY key, const WCHAR* name, const std::u16string& text,
                           DWORD type = REG_SZ) {
        return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    }

    // The value's type and bytes, read in the two steps callers use.
    static LSTATUS GetBytes(HKEY key, const WCHAR* name, DWORD* type, std::vector<BYTE>* data) {
        DWORD size = 0;
        LSTATUS error = RegQueryValueExW(key, name, nullptr, type, nullptr, &size);
        if (error != ERROR_SUCCESS) {
            return error;
        }
        data->assign(size, 0xCC);
        error = RegQueryValueExW(key, name, nullptr, type, data->data(), &size);
        data->resize(size);
        return error;
    }

    // The number of values in a copy of the database file made without its log, that is what
    // has been copied from the log into the file; -1 when the copy has no value table yet.
    int ValuesInDatabaseFileAlone() {
        const std::filesystem::path copy = home() / ("copy-" + std::to_string(++copies_) + ".db");
        std::filesystem::copy_file(DatabaseFilePath(), copy);
        sqlite3* reader = nullptr;
        int count = -1;
        if (sqlite3_open(copy.c_str(), &reader) == SQLITE_OK) {
            sqlite3_stmt* query = nullptr;
            if (sqlite3_prepare_v2(reader, "SELECT count(*) FROM reg_values", -1, &query,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(query) == SQLITE_ROW) {
                count = sqlite3_column_int(query, 0);
            }
            sqlite3_finalize(query);
        }
        sqlite3_close(reader);
        return count;
    }

private:
    int copies_ = 0;
    haldor::testing::TemporaryFolder home_;
    haldor::environment::testing::ScopedVariable haldorHome_{"HALDOR_HOME", home_.path().string()};
};

}  // namespace registry_testing
