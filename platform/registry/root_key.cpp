/*
 * Maps each predefined root to the hive and the key path that stand for it, and to its display
 * name, and names the hive files. placeOf gives no place for roots that are not stored, and
 * resolveKeyPath turns that into UnknownRoot.
 */
#include "platform/registry/root_key.h"

#include <cstdio>

namespace lentaro::registry {

std::optional<RootPlace> placeOf(RootKey root)
{
    switch (root) {
    case RootKey::CurrentUser:
        return RootPlace{Hive::User, {}};
    case RootKey::LocalMachine:
        return RootPlace{Hive::Machine, {}};
    case RootKey::ClassesRoot:
        // This root and HKEY_CURRENT_CONFIG live in the machine hive, so their keys also appear
        // under HKEY_LOCAL_MACHINE at these paths.
        return RootPlace{Hive::Machine, {"SOFTWARE", "Classes"}};
    case RootKey::CurrentConfig:
        return RootPlace{Hive::Machine,
                         {"SYSTEM", "CurrentControlSet", "Hardware Profiles", "Current"}};
    case RootKey::Users:
    case RootKey::PerformanceData:
    case RootKey::DynData:
        // These fall through to nullopt.
        break;
    }
    return std::nullopt;
}

std::string rootName(RootKey root)
{
    switch (root) {
    case RootKey::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case RootKey::CurrentUser:
        return "HKEY_CURRENT_USER";
    case RootKey::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case RootKey::Users:
        return "HKEY_USERS";
    case RootKey::PerformanceData:
        return "HKEY_PERFORMANCE_DATA";
    case RootKey::CurrentConfig:
        return "HKEY_CURRENT_CONFIG";
    case RootKey::DynData:
        return "HKEY_DYN_DATA";
    }
    // A number outside the enum gets a hexadecimal name, for example 0x80000007 gives "root key
    // 0x80000007", which fits the 32-byte buffer.
    char text[32];
    std::snprintf(text, sizeof text, "root key 0x%08X", unsigned(root));
    return text;
}

const char* hiveFileName(Hive hive)
{
    // Every hive other than User maps to the machine file.
    return hive == Hive::User ? "user.hive" : "machine.hive";
}

} // namespace lentaro::registry
