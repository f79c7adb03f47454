// The registry calls: handles, rights and arguments here; the database work in registry_tree.
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_enumeration.h"
#include "platform/registry/registry_roots.h"
#include "platform/registry/registry_statement.h"
#include "platform/registry/registry_tree.h"

namespace haldor::registry {
namespace {

constexpr REGSAM kWriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;
constexpr REGSAM kViewFlags = KEY_WOW64_32KEY | KEY_WOW64_64KEY;

// An opened key, as the handle table holds it.
class KeyObject : public kernel::KernelObject {
public:
    KeyObject(KeyId id, REGSAM access, const RootKey& root, std::uint64_t generation)
        : id(id), access(access), root(root), generation(generation) {}

    const KeyId id;
    const REGSAM access;
    const RootKey& root;
    const std::uint64_t generation;
};

// What a handle stands for.
struct KeyRef {
    KeyId id = 0;
    REGSAM access = 0;
    const RootKey* root = nullptr;
    // The connection that found the key; 0 for a predefined root, whose id never changes.
    std::uint64_t generation = 0;
};

DWORD Resolve(HKEY key, KeyRef* ref) {
    if (const RootKey* root = FindRoot(key)) {
        *ref = {root->id, IsRootReadOnly(*root) ? KEY_READ : KEY_ALL_ACCESS, root, 0};
        return ERROR_SUCCESS;
    }
    const auto object = kernel::FindHandleAs<KeyObject>(reinterpret_cast<HANDLE>(key));
    if (object == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    *ref = {object->id, object->access, &object->root, object->generation};
    return ERROR_SUCCESS;
}

// Called inside a transaction.
DWORD CheckAlive(Database& database, const KeyRef& ref) {
    if (ref.generation != 0 && ref.generation != database.generation()) {
        return ERROR_KEY_DELETED;
    }
    return CheckKeyExists(database, ref.id);
}

// The components of a key path; one trailing '\' is allowed.
DWORD SplitKeyPath(const WCHAR* path, std::vector<std::u16string_view>* parts) {
    std::u16string_view rest = path != nullptr ? path : u"";
    if (!rest.empty() && rest.back() == u'\\') {
        rest.remove_suffix(1);
    }
    if (rest.empty()) {
        return ERROR_SUCCESS;
    }
    for (;;) {
        const std::size_t slash = rest.find(u'\\');
        const std::u16string_view part = rest.substr(0, slash);
        if (part.empty() || part.size() > kMaxKeyNameLength) {
            return ERROR_INVALID_PARAMETER;
        }
        parts->push_back(part);
        if (slash == rest.npos) {
            return ERROR_SUCCESS;
        }
        rest.remove_prefix(slash + 1);
    }
}

// A null name is the default value, the empty one.
DWORD CheckValueName(const WCHAR* name, std::u16string_view* view) {
    *view = name != nullptr ? std::u16string_view(name) : std::u16string_view();
    return view->size() > kMaxValueNameLength ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

// Checks the handle and the rights `needed`, opens the database and runs `body(database, ref)`
// in a transaction of `kind`, which is committed when a write's body succeeds.
template <class Body>
LSTATUS OnKey(HKEY key, REGSAM needed, Transaction::Kind kind, Body body) {
    KeyRef ref;
    if (DWORD error = Resolve(key, &ref); error != ERROR_SUCCESS) {
        return static_cast<LSTATUS>(error);
    }
    if ((ref.access & needed) != needed) {
        return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    }
    Database& database = Database::Instance();
    return static_cast<LSTATUS>(database.Run([&] {
        Transaction transaction(database, kind);
        DWORD error = transaction.status();
        if (error == ERROR_SUCCESS) {
            error = CheckAlive(database, ref);
        }
        if (error == ERROR_SUCCESS) {
            error = body(database, ref);
        }
        if (error == ERROR_SUCCESS && kind == Transaction::Kind::kWrite) {
            error = transaction.Commit();
        }
        return error;
    }));
}

// Follows `parts` down from `from`; with `created` given, makes the keys that are missing and
// tells whether it made any.
DWORD Walk(Database& database, KeyId from, const std::vector<std::u16string_view>& parts, KeyId* id,
           bool* created) {
    KeyId current = from;
    for (const std::u16string_view part : parts) {
        KeyId next = 0;
        DWORD error = FindSubkey(database, current, part, &next);
        if (error == ERROR_FILE_NOT_FOUND && created != nullptr) {
            error = AddSubkey(database, current, part, &next);
            *created = true;
        }
        if (error != ERROR_SUCCESS) {
            return error;
        }
        current = next;
    }
    *id = current;
    return ERROR_SUCCESS;
}

DWORD AddKeyHandle(KeyId id, REGSAM access, const RootKey& root, std::uint64_t generation,
                   PHKEY result) {
    std::shared_ptr<KeyObject> object;
    try {
        object = std::make_shared<KeyObject>(id, access, root, generation);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    const HANDLE handle = kernel::AddHandle(std::move(object));
    if (handle == nullptr) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *result = reinterpret_cast<HKEY>(handle);
    return ERROR_SUCCESS;
}

LSTATUS OpenKey(HKEY key, const WCHAR* subKey, REGSAM desired, bool create, PHKEY result,
                DWORD* disposition) {
    std::vector<std::u16string_view> parts;
    KeyRef ref;
    DWORD error = SplitKeyPath(subKey, &parts);
    if (error == ERROR_SUCCESS) {
        error = Resolve(key, &ref);
    }
    if (error != ERROR_SUCCESS) {
        return static_cast<LSTATUS>(error);
    }
    desired &= ~kViewFlags;
    const bool readOnlyRoot = IsRootReadOnly(*ref.root);

    Database& database = Database::Instance();
    return static_cast<LSTATUS>(database.Run([&] {
        // Looked up first without taking the write lock: most opens find their key.
        KeyId id = 0;
        bool created = false;
        DWORD error;
        {
            Transaction transaction(database, Transaction::Kind::kRead);
            error = transaction.status();
            if (error == ERROR_SUCCESS) {
                error = CheckAlive(database, ref);
            }
            if (error == ERROR_SUCCESS) {
                error = Walk(database, ref.id, parts, &id, nullptr);
            }
        }
        if (error == ERROR_FILE_NOT_FOUND && create) {
            if ((ref.access & KEY_CREATE_SUB_KEY) == 0 || readOnlyRoot) {
                return static_cast<DWORD>(ERROR_ACCESS_DENIED);
            }
            Transaction transaction(database, Transaction::Kind::kWrite);
            error = transaction.status();
            if (error == ERROR_SUCCESS) {
                error = CheckAlive(database, ref);
            }
            if (error == ERROR_SUCCESS) {
                error = Walk(database, ref.id, parts, &id, &created);
            }
            if (error == ERROR_SUCCESS) {
                error = transaction.Commit();
            }
        }
        if (error == ERROR_SUCCESS && (desired & kWriteRights) != 0 && readOnlyRoot) {
            error = ERROR_ACCESS_DENIED;
        }
        if (error == ERROR_SUCCESS) {
            error = AddKeyHandle(id, desired, *ref.root, database.generation(), result);
        }
        if (error == ERROR_SUCCESS && disposition != nullptr) {
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        }
        return error;
    }));
}

// Type and data as the query calls hand them out.
DWORD DeliverValue(const ValueRecord& value, DWORD* type, BYTE* data, DWORD* dataSize) {
    if (type != nullptr) {
        *type = value.type;
    }
    if (data == nullptr) {
        if (dataSize != nullptr) {
            *dataSize = value.size;
        }
        return ERROR_SUCCESS;
    }
    const DWORD capacity = *dataSize;
    *dataSize = value.size;
    if (capacity < value.size) {
        return ERROR_MORE_DATA;
    }
    if (!value.data.empty()) {
        std::memcpy(data, value.data.data(), value.data.size());
    }
    return ERROR_SUCCESS;
}

// A name and its NUL into `buffer` of *length characters; *length becomes the name's length.
DWORD DeliverName(std::u16string_view name, WCHAR* buffer, DWORD* length) {
    if (name.size() >= *length) {
        return ERROR_MORE_DATA;
    }
    name.copy(buffer, name.size());
    buffer[name.size()] = 0;
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

void DeliverEmptyClass(WCHAR* keyClass, DWORD* classLength) {
    if (keyClass != nullptr && classLength != nullptr && *classLength > 0) {
        keyClass[0] = 0;
    }
    if (classLength != nullptr) {
        *classLength = 0;
    }
}

}  // namespace
}  // namespace haldor::registry

using haldor::registry::Database;
using haldor::registry::KeyId;
using haldor::registry::KeyRef;
using haldor::registry::Transaction;

LSTATUS RegCreateKeyExW(HKEY key, const WCHAR* subKey, DWORD reserved, WCHAR* keyClass,
                        DWORD options, REGSAM desired, const SECURITY_ATTRIBUTES* security,
                        PHKEY result, DWORD* disposition) {
    if (result != nullptr) {
        *result = nullptr;
    }
    if (subKey == nullptr || result == nullptr) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    if (options != REG_OPTION_NON_VOLATILE) {
        return static_cast<LSTATUS>(ERROR_CALL_NOT_IMPLEMENTED);
    }
    return haldor::registry::OpenKey(key, subKey, desired, true, result, disposition);
}

LSTATUS RegOpenKeyExW(HKEY key, const WCHAR* subKey, DWORD options, REGSAM desired, PHKEY result) {
    if (result == nullptr) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    *result = nullptr;
    return haldor::registry::OpenKey(key, subKey, desired, false, result, nullptr);
}

LSTATUS RegCloseKey(HKEY key) {
    if (haldor::registry::FindRoot(key) != nullptr) {
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(key);
    if (haldor::kernel::FindHandleAs<haldor::registry::KeyObject>(handle) == nullptr ||
        !CloseHandle(handle)) {
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    }
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegFlushKey(HKEY key) {
    KeyRef ref;
    if (DWORD error = haldor::registry::Resolve(key, &ref); error != ERROR_SUCCESS) {
        return static_cast<LSTATUS>(error);
    }
    Database& database = Database::Instance();
    return static_cast<LSTATUS>(database.Run([&] {
        // Passive: copies what it can into the database file without waiting for readers.
        const int code = sqlite3_wal_checkpoint_v2(database.connection(), nullptr,
                                                   SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return code == SQLITE_OK ? ERROR_SUCCESS : database.Fail(code);
    }));
}

LSTATUS RegSetValueExW(HKEY key, const WCHAR* valueName, DWORD reserved, DWORD type,
                       const BYTE* data, DWORD dataSize) {
    std::u16string_view name;
    if (haldor::registry::CheckValueName(valueName, &name) != ERROR_SUCCESS ||
        (data == nullptr && dataSize != 0) || dataSize > kMaxValueDataSize) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    return haldor::registry::OnKey(
        key, KEY_SET_VALUE, Transaction::Kind::kWrite, [&](Database& database, const KeyRef& ref) {
            return PutValue(database, ref.id, name, type, std::span<const BYTE>(data, dataSize));
        });
}

LSTATUS RegQueryValueExW(HKEY key, const WCHAR* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* dataSize) {
    std::u16string_view name;
    if (haldor::registry::CheckValueName(valueName, &name) != ERROR_SUCCESS ||
        reserved != nullptr || (data != nullptr && dataSize == nullptr)) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    return haldor::registry::OnKey(
        key, KEY_QUERY_VALUE, Transaction::Kind::kRead, [&](Database& database, const KeyRef& ref) {
            haldor::registry::ValueRecord value;
            DWORD error = GetValue(database, ref.id, name, data != nullptr, &value);
            return error != ERROR_SUCCESS
                       ? error
                       : haldor::registry::DeliverValue(value, type, data, dataSize);
        });
}

LSTATUS RegDeleteValueW(HKEY key, const WCHAR* valueName) {
    std::u16string_view name;
    if (haldor::registry::CheckValueName(valueName, &name) != ERROR_SUCCESS) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    return haldor::registry::OnKey(
        key, KEY_SET_VALUE, Transaction::Kind::kWrite,
        [&](Database& database, const KeyRef& ref) { return RemoveValue(database, ref.id, name); });
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* reserved,
                      DWORD* type, BYTE* data, DWORD* dataSize) {
    if (name == nullptr || nameLength == nullptr || reserved != nullptr ||
        (data != nullptr && dataSize == nullptr)) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    return haldor::registry::OnKey(
        key, KEY_QUERY_VALUE, Transaction::Kind::kRead, [&](Database& database, const KeyRef& ref) {
            haldor::registry::ValueRecord value;
            DWORD error = ValueAt(database, ref.id, index, data != nullptr, &value);
            if (error == ERROR_SUCCESS) {
                error = haldor::registry::DeliverName(value.name, name, nameLength);
            }
            return error != ERROR_SUCCESS
                       ? error
                       : haldor::registry::DeliverValue(value, type, data, dataSize);
        });
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* reserved,
                      WCHAR* keyClass, DWORD* classLength, FILETIME* lastWriteTime) {
    if (name == nullptr || nameLength == nullptr || reserved != nullptr) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    return haldor::registry::OnKey(
        key, KEY_ENUMERATE_SUB_KEYS, Transaction::Kind::kRead,
        [&](Database& database, const KeyRef& ref) {
            std::u16string subkey;
            DWORD error = SubkeyAt(database, ref.id, index, &subkey);
            if (error == ERROR_SUCCESS) {
                error = haldor::registry::DeliverName(subkey, name, nameLength);
            }
            if (error == ERROR_SUCCESS) {
                haldor::registry::DeliverEmptyClass(keyClass, classLength);
                if (lastWriteTime != nullptr) {
                    *lastWriteTime = {};
                }
            }
            return error;
        });
}

LSTATUS RegQueryInfoKeyW(HKEY key, WCHAR* keyClass, DWORD* classLength, DWORD* reserved,
                         DWORD* subKeys, DWORD* maxSubKeyLength, DWORD* maxClassLength,
                         DWORD* values, DWORD* maxValueNameLength, DWORD* maxValueLength,
                         DWORD* securityDescriptorSize, FILETIME* lastWriteTime) {
    if (reserved != nullptr) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    return haldor::registry::OnKey(key, KEY_QUERY_VALUE, Transaction::Kind::kRead,
                                   [&](Database& database, const KeyRef& ref) {
                                       haldor::registry::KeyCounts counts;
                                       const DWORD error = ReadKeyCounts(database, ref.id, &counts);
                                       if (error != ERROR_SUCCESS) {
                                           return error;
                                       }
                                       haldor::registry::DeliverEmptyClass(keyClass, classLength);
                                       const std::pair<DWORD*, DWORD> outputs[] = {
                                           {subKeys, counts.subkeys},
                                           {maxSubKeyLength, counts.longestSubkeyName},
                                           {maxClassLength, 0},
                                           {values, counts.values},
                                           {maxValueNameLength, counts.longestValueName},
                                           {maxValueLength, counts.largestData},
                                           {securityDescriptorSize, 0},
                                       };
                                       for (const auto& [output, number] : outputs) {
                                           if (output != nullptr) {
                                               *output = number;
                                           }
                                       }
                                       if (lastWriteTime != nullptr) {
                                           *lastWriteTime = {};
                                       }
                                       return ERROR_SUCCESS;
                                   });
}

LSTATUS RegDeleteKeyW(HKEY key, const WCHAR* subKey) {
    std::vector<std::u16string_view> parts;
    if (subKey == nullptr || haldor::registry::SplitKeyPath(subKey, &parts) != ERROR_SUCCESS) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    return haldor::registry::OnKey(
        key, 0, Transaction::Kind::kWrite, [&](Database& database, const KeyRef& ref) {
            if (haldor::registry::IsRootReadOnly(*ref.root)) {
                return ERROR_ACCESS_DENIED;
            }
            KeyId target = 0;
            DWORD error = haldor::registry::Walk(database, ref.id, parts, &target, nullptr);
            if (error != ERROR_SUCCESS) {
                return error;
            }
            if (haldor::registry::IsRootId(target)) {
                return ERROR_ACCESS_DENIED;
            }
            std::u16string firstSubkey;
            error = SubkeyAt(database, target, 0, &firstSubkey);
            if (error != ERROR_NO_MORE_ITEMS) {
                // A key with subkeys is not deleted by this call.
                return error == ERROR_SUCCESS ? ERROR_ACCESS_DENIED : error;
            }
            return RemoveTree(database, target, false);
        });
}

LSTATUS RegDeleteTreeW(HKEY key, const WCHAR* subKey) {
    std::vector<std::u16string_view> parts;
    if (haldor::registry::SplitKeyPath(subKey, &parts) != ERROR_SUCCESS) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    const bool keepKey = subKey == nullptr;
    return haldor::registry::OnKey(key, keepKey ? KEY_SET_VALUE : 0, Transaction::Kind::kWrite,
                                   [&](Database& database, const KeyRef& ref) {
                                       if (haldor::registry::IsRootReadOnly(*ref.root)) {
                                           return ERROR_ACCESS_DENIED;
                                       }
                                       KeyId target = 0;
                                       const DWORD error = haldor::registry::Walk(
                                           database, ref.id, parts, &target, nullptr);
                                       if (error != ERROR_SUCCESS) {
                                           return error;
                                       }
                                       if (!keepKey && haldor::registry::IsRootId(target)) {
                                           return ERROR_ACCESS_DENIED;
                                       }
                                       return RemoveTree(database, target, keepKey);
                                   });
}
