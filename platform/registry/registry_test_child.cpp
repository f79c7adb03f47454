// A second process for the registry tests, with a database connection of its own. Every key is
// below HKEY_CURRENT_USER; names and texts are ASCII.
//   set <key> <name> <text>      writes the REG_SZ value
//   get <key> <name>             prints the REG_SZ value; exit 2 when it is missing
//   burst <key> <prefix> <n>     waits for a byte on standard input, then writes the REG_DWORD
//                                values <prefix>0 ... <prefix>(n-1) = 0 ... n-1
//   churn <key> <name>           rewrites a REG_BINARY value of kChurnValueSize bytes forever,
//                                each time every byte the round number modulo 256; prints
//                                "ready" after the first round
//   lock <key> <name>            holds the database's write lock, through a connection of its
//                                own, from printing "locked" until its standard input ends
// Exits 0 when every call succeeded; a failed call is described on standard error, exit 1.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_testing.h"
#include "platform/text/convert.h"

namespace {

constexpr DWORD kChurnValueSize = 64 * 1024;

int Fail(const char* what, LSTATUS error) {
    std::fprintf(stderr, "registry_test_child: %s failed with %ld\n", what,
                 static_cast<long>(error));
    return 1;
}

int Set(HKEY key, const std::u16string& name, const std::u16string& text) {
    const LSTATUS error =
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    return error == ERROR_SUCCESS ? 0 : Fail("RegSetValueExW", error);
}

int Get(HKEY key, const std::u16string& name) {
    std::u16string text(4096, u'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(WCHAR));
    const LSTATUS error = RegQueryValueExW(key, name.c_str(), nullptr, nullptr,
                                           reinterpret_cast<BYTE*>(text.data()), &size);
    if (error == ERROR_FILE_NOT_FOUND) {
        return 2;
    }
    if (error != ERROR_SUCCESS) {
        return Fail("RegQueryValueExW", error);
    }
    text.resize(size / sizeof(WCHAR));
    std::printf("%s\n", Utf16ToUtf8(text.substr(0, text.find(u'\0'))).c_str());
    return 0;
}

int Burst(HKEY key, const std::u16string& prefix, DWORD count) {
    char go;
    if (read(STDIN_FILENO, &go, 1) != 1) {
        return Fail("waiting for the start", 0);
    }
    for (DWORD i = 0; i < count; ++i) {
        const std::u16string name = prefix + Utf8ToUtf16(std::to_string(i));
        const LSTATUS error = RegSetValueExW(key, name.c_str(), 0, REG_DWORD,
                                             reinterpret_cast<const BYTE*>(&i), sizeof i);
        if (error != ERROR_SUCCESS) {
            return Fail("RegSetValueExW", error);
        }
    }
    return 0;
}

int Churn(HKEY key, const std::u16string& name) {
    std::vector<BYTE> data(kChurnValueSize);
    for (unsigned round = 0;; ++round) {
        std::fill(data.begin(), data.end(), static_cast<BYTE>(round));
        const LSTATUS error = RegSetValueExW(key, name.c_str(), 0, REG_BINARY, data.data(),
                                             static_cast<DWORD>(data.size()));
        if (error != ERROR_SUCCESS) {
            return Fail("RegSetValueExW", error);
        }
        if (round == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}

int HoldWriteLock() {
    sqlite3* connection = nullptr;
    if (sqlite3_open(registry_testing::DatabaseFilePath().c_str(), &connection) != SQLITE_OK ||
        sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(connection);
        return Fail("taking the write lock", 0);
    }
    std::printf("locked\n");
    std::fflush(stdout);
    char ignored;
    while (read(STDIN_FILENO, &ignored, 1) == 1) {
    }
    sqlite3_close(connection);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: registry_test_child set|get|burst|churn|lock <key> <name> ...\n",
                   stderr);
        return 1;
    }
    const std::string command = argv[1];
    HKEY key = nullptr;
    const LSTATUS error =
        RegCreateKeyExW(HKEY_CURRENT_USER, Utf8ToUtf16(argv[2]).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (error != ERROR_SUCCESS) {
        return Fail("RegCreateKeyExW", error);
    }
    const std::u16string name = Utf8ToUtf16(argv[3]);
    int result = 1;
    if (command == "set" && argc == 5) {
        result = Set(key, name, Utf8ToUtf16(argv[4]));
    } else if (command == "get") {
        result = Get(key, name);
    } else if (command == "burst" && argc == 5) {
        result = Burst(key, name, static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)));
    } else if (command == "churn") {
        result = Churn(key, name);
    } else if (command == "lock") {
        result = HoldWriteLock();
    } else {
        std::fprintf(stderr, "registry_test_child: unknown command %s\n", command.c_str());
    }
    RegCloseKey(key);
    return result;
}
