#include "platform/kernel/process_table.h"

#include <dirent.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "platform/kernel/process_table_testing.h"
#include "platform/kernel/root_volume.h"
#include "platform/text/convert.h"

namespace haldor::kernel {
namespace {

constexpr ULONGLONG kFileTimeAt1970 = 116444736000000000ull;
constexpr ULONGLONG kFileTimeUnitsPerSecond = 10000000ull;

struct FakeTable {
    std::mutex mutex;
    std::optional<std::vector<process_testing::FakeProcess>> processes;
    // Position in `processes` by id, so that opening each listed process stays linear.
    std::unordered_map<DWORD, std::size_t> positions;
};

FakeTable& Fakes() {
    static FakeTable table;
    return table;
}

bool IsListableId(DWORD id) {
    return id != 0 && id <= static_cast<DWORD>(INT_MAX);
}

std::optional<DWORD> ParseId(std::string_view text) {
    DWORD id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || !IsListableId(id)) {
        return std::nullopt;
    }
    return id;
}

std::string ProcPath(DWORD id, const char* leaf) {
    return "/proc/" + std::to_string(id) + "/" + leaf;
}

// The device-form path of the native path `native` ("/usr/bin/app").
std::u16string DeviceFormPath(std::string_view native) {
    std::u16string path(kRootVolumeDevice);
    for (const char16_t c : Utf8ToUtf16(native)) {
        path += c == u'/' ? u'\\' : c;
    }
    return path;
}

std::optional<std::u16string> ReadImagePath(DWORD id) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(ProcPath(id, "exe").c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    return DeviceFormPath(target);
}

// Seconds since 1970 at which the system started ("btime" of /proc/stat).
std::optional<ULONGLONG> BootTime() {
    std::ifstream stat("/proc/stat");
    std::string key;
    ULONGLONG value = 0;
    while (stat >> key) {
        if (key == "btime") {
            return stat >> value ? std::optional<ULONGLONG>(value) : std::nullopt;
        }
        stat.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return std::nullopt;
}

// Field `index` (from 1) of /proc/<id>/stat after the command name: the name in parentheses may
// hold blanks and parentheses, so the fields that follow start after the last ')'. Field 2 is
// the parent id, field 20 the start time (clock ticks after boot). Empty when unreadable.
std::string ReadStatField(DWORD id, int index) {
    std::ifstream file(ProcPath(id, "stat"));
    std::string line;
    if (!std::getline(file, line)) {
        return std::string();
    }
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) {
        return std::string();
    }
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    for (int read = 0; read < index; ++read) {
        if (!(fields >> field)) {
            return std::string();
        }
    }
    return field;
}

std::optional<FILETIME> ReadCreationTime(DWORD id) {
    const std::string field = ReadStatField(id, 20);
    ULONGLONG ticks = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), ticks);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const std::optional<ULONGLONG> boot = BootTime();
    if (error != std::errc() || ticksPerSecond <= 0 || !boot) {
        return std::nullopt;
    }
    const ULONGLONG units =
        kFileTimeAt1970 + *boot * kFileTimeUnitsPerSecond +
        ticks * kFileTimeUnitsPerSecond / static_cast<ULONGLONG>(ticksPerSecond);
    return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

}  // namespace

bool FakeProcessesActive() {
    std::lock_guard lock(Fakes().mutex);
    return Fakes().processes.has_value();
}

std::vector<DWORD> ListProcessIds() {
    std::vector<DWORD> ids;
    {
        std::lock_guard lock(Fakes().mutex);
        if (Fakes().processes) {
            for (const auto& process : *Fakes().processes) {
                if (IsListableId(process.id)) {
                    ids.push_back(process.id);
                }
            }
            return ids;
        }
    }
    DIR* folder = opendir("/proc");
    if (folder == nullptr) {
        return ids;
    }
    while (const dirent* entry = readdir(folder)) {
        if (const std::optional<DWORD> id = ParseId(entry->d_name)) {
            ids.push_back(*id);
        }
    }
    closedir(folder);
    return ids;
}

std::optional<ProcessFacts> FindFakeProcess(DWORD id) {
    std::lock_guard lock(Fakes().mutex);
    if (!Fakes().processes || !IsListableId(id)) {
        return std::nullopt;
    }
    const auto position = Fakes().positions.find(id);
    if (position == Fakes().positions.end()) {
        return std::nullopt;
    }
    const process_testing::FakeProcess& process = (*Fakes().processes)[position->second];
    ProcessFacts facts;
    facts.id = id;
    if (!process.imagePath.empty()) {
        facts.imagePath = process.imagePath;
    }
    facts.creationTime = process.creationTime;
    facts.parentId = process.parentId;
    facts.alive = process.alive;
    facts.limitedQueryOnly = process.limitedQueryOnly;
    facts.immersive = process.immersive;
    return facts;
}

DWORD ReadParentProcessId(DWORD id) {
    if (FakeProcessesActive()) {
        const std::optional<ProcessFacts> facts = FindFakeProcess(id);
        return facts ? facts->parentId : 0;
    }
    const std::string field = ReadStatField(id, 2);
    DWORD parent = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), parent);
    return error == std::errc() && IsListableId(parent) ? parent : 0;
}

ProcessFacts ReadSystemProcess(DWORD id) {
    ProcessFacts facts;
    facts.id = id;
    facts.imagePath = ReadImagePath(id);
    facts.creationTime = ReadCreationTime(id);
    return facts;
}

}  // namespace haldor::kernel

namespace process_testing {

void SetFakeProcesses(std::vector<FakeProcess> processes) {
    auto& fakes = haldor::kernel::Fakes();
    std::lock_guard lock(fakes.mutex);
    fakes.positions.clear();
    for (std::size_t position = 0; position < processes.size(); ++position) {
        fakes.positions.emplace(processes[position].id, position);
    }
    fakes.processes = std::move(processes);
}

void ResetProcesses() {
    auto& fakes = haldor::kernel::Fakes();
    std::lock_guard lock(fakes.mutex);
    fakes.processes.reset();
    fakes.positions.clear();
}

}  // namespace process_testing
