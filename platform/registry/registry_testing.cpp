#include "platform/registry/registry_testing.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/registry/registry_roots.h"
#include "platform/registry/registry_statement.h"
#include "platform/text/convert.h"

namespace registry_testing {
namespace {

using haldor::registry::Database;
using haldor::registry::Transaction;

std::string Quoted(std::u16string_view units) {
    return "\"" + Utf16ToUtf8(units.substr(0, units.find(u'\0'))) + "\"";
}

std::string TypeName(DWORD type) {
    switch (type) {
        case REG_NONE:
            return "REG_NONE";
        case REG_SZ:
            return "REG_SZ";
        case REG_EXPAND_SZ:
            return "REG_EXPAND_SZ";
        case REG_BINARY:
            return "REG_BINARY";
        case REG_DWORD:
            return "REG_DWORD";
        case REG_MULTI_SZ:
            return "REG_MULTI_SZ";
        case REG_QWORD:
            return "REG_QWORD";
        default:
            return "type " + std::to_string(type);
    }
}

std::string DescribeData(DWORD type, const std::vector<BYTE>& data) {
    std::u16string units(data.size() / 2, u'\0');
    if (!units.empty()) {
        std::memcpy(units.data(), data.data(), units.size() * 2);
    }
    char number[32];
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            return TypeName(type) + " " + Quoted(units);
        case REG_MULTI_SZ: {
            std::string out = TypeName(type);
            std::u16string_view rest = units;
            for (const char* separator = " "; !rest.empty() && rest.front() != u'\0';
                 separator = ", ") {
                out += separator + Quoted(rest);
                const std::size_t end = rest.find(u'\0');
                rest = end == rest.npos ? std::u16string_view() : rest.substr(end + 1);
            }
            return out;
        }
        case REG_DWORD:
            if (data.size() == 4) {
                DWORD value;
                std::memcpy(&value, data.data(), 4);
                std::snprintf(number, sizeof number, "0x%08" PRIx32, value);
                return TypeName(type) + " " + number;
            }
            break;
        case REG_QWORD:
            if (data.size() == 8) {
                ULONGLONG value;
                std::memcpy(&value, data.data(), 8);
                std::snprintf(number, sizeof number, "0x%016" PRIx64, value);
                return TypeName(type) + " " + number;
            }
            break;
    }
    std::string out = TypeName(type);
    for (BYTE byte : data) {
        std::snprintf(number, sizeof number, " %02x", byte);
        out += number;
    }
    return out;
}

void DumpKey(HKEY key, const std::string& indent, std::string* out) {
    DWORD values = 0;
    DWORD subkeys = 0;
    DWORD largestData = 0;
    const LSTATUS error =
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                         nullptr, &largestData, nullptr, nullptr);
    if (error != ERROR_SUCCESS) {
        *out += indent + "error " + std::to_string(error) + "\n";
        return;
    }
    for (DWORD i = 0; i < values; ++i) {
        std::u16string name(kMaxValueNameLength + 1, u'\0');
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0;
        std::vector<BYTE> data(largestData);
        DWORD size = largestData;
        const LSTATUS result =
            RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &size);
        if (result != ERROR_SUCCESS) {
            *out += indent + "error " + std::to_string(result) + "\n";
            continue;
        }
        data.resize(size);
        const std::string shown =
            nameLength == 0 ? "@" : Utf16ToUtf8(std::u16string_view(name).substr(0, nameLength));
        *out += indent + shown + " = " + DescribeData(type, data) + "\n";
    }
    for (DWORD i = 0; i < subkeys; ++i) {
        WCHAR name[kMaxKeyNameLength + 1];
        DWORD nameLength = std::size(name);
        HKEY subkey = nullptr;
        LSTATUS result =
            RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_SUCCESS) {
            result = RegOpenKeyExW(key, name, 0, KEY_READ, &subkey);
        }
        if (result != ERROR_SUCCESS) {
            *out += indent + "error " + std::to_string(result) + "\n";
            continue;
        }
        *out += indent + Utf16ToUtf8({name, nameLength}) + "\\\n";
        DumpKey(subkey, indent + "  ", out);
        RegCloseKey(subkey);
    }
}

}  // namespace

void ReopenDatabase() {
    Database& database = Database::Instance();
    const auto lock = database.Lock();
    database.Close();
}

DWORD ResetToEmptyDatabase() {
    for (const haldor::registry::RootKey& root : haldor::registry::RootKeys()) {
        haldor::registry::SetRootReadOnly(root, false);
    }
    Database& database = Database::Instance();
    {
        const auto lock = database.Lock();
        database.InjectFailure(0, -1);
    }
    return database.Run([&] {
        Transaction transaction(database, Transaction::Kind::kWrite);
        if (transaction.status() != ERROR_SUCCESS) {
            return transaction.status();
        }
        for (const char* sql :
             {"DELETE FROM reg_values", "DELETE FROM reg_keys WHERE parent <> 0"}) {
            haldor::registry::Statement remove(database, sql);
            if (const int code = remove.Step(); code != SQLITE_DONE) {
                return database.Fail(code);
            }
        }
        return transaction.Commit();
    });
}

void SetRootReadOnly(HKEY root, bool readOnly) {
    if (const haldor::registry::RootKey* found = haldor::registry::FindRoot(root)) {
        haldor::registry::SetRootReadOnly(*found, readOnly);
    }
}

void InjectDatabaseFailure(int sqliteResultCode, int skipSteps) {
    Database& database = Database::Instance();
    const auto lock = database.Lock();
    database.InjectFailure(sqliteResultCode, skipSteps);
}

std::string DumpTree(HKEY key) {
    std::string out;
    DumpKey(key, "", &out);
    return out;
}

std::uint64_t DatabaseWork() {
    Database& database = Database::Instance();
    const auto lock = database.Lock();
    return database.work();
}

std::string DatabaseFilePath() {
    Database& database = Database::Instance();
    const auto lock = database.Lock();
    return database.path();
}

}  // namespace registry_testing
