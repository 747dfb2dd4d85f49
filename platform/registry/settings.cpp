/*
 * Provides the settings calls on top of the registry. An application and a section become one key
 * under HKEY_CURRENT_USER's settings area, and each setting is a String value of that key. Reads
 * go straight to the hive and turn every failure into the fallback or an empty list. Writes and
 * deletes return a Result, and the deletes go through deleteValue and deleteKey.
 */
#include "platform/registry/settings.h"

#include "platform/registry/hive_store.h"
#include "platform/registry/key_path.h"
#include "platform/registry/registry.h"

namespace lentaro::registry {

namespace {

// The area below HKEY_CURRENT_USER; the application and the section follow as two more names.
constexpr std::string_view settingsArea = "Software\\VB and VBA Program Settings";

// An application or section name with a backslash would reach another section: refused.
Result sectionPath(std::string_view app, std::string_view section, std::string& path)
{
    // Each name is checked on its own, because once they are joined resolveKeyPath would accept
    // "A\\B" as two separate names.
    if (!isValidKeyName(app) || !isValidKeyName(section)) {
        return Result::failure(Status::InvalidName,
                               "Settings need an application and a section name, each 1 to 255 "
                               "bytes long without a backslash.");
    }
    // For example, app "MyApp" and section "Startup" give "Software\\VB and VBA Program
    // Settings\\MyApp\\Startup".
    path.assign(settingsArea).append("\\").append(app).append("\\").append(section);
    return {};
}

Result resolveSection(std::string_view app, std::string_view section, KeyPath& key)
{
    std::string path;
    Result result = sectionPath(app, section, path);
    if (!result.ok())
        return result;
    return resolveKeyPath(RootKey::CurrentUser, path, key);
}

// An empty value name would address the key's default value, which settings do not use.
Result refuseEmptyKey(std::string_view key)
{
    if (!key.empty())
        return {};
    return Result::failure(Status::InvalidName, "A setting needs a key name.");
}

} // namespace

std::string getSetting(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view fallback)
{
    std::string text(fallback);
    KeyPath sectionKey;
    // An empty key or a bad name returns the fallback without reading the default value.
    if (key.empty() || !resolveSection(app, section, sectionKey).ok())
        return text;
    // The Result of readHive is dropped; text changes only when the callback finds a text value.
    readHive(sectionKey.hive, [&](const Key& hiveRoot) {
        const Key* found = hiveRoot.find(sectionKey.names);
        const Value* value = found ? found->value(key) : nullptr;
        // A value that is not text, such as a Dword, leaves the fallback.
        if (value && value->text())
            text = *value->text();
        return Result{};
    });
    return text;
}

Result saveSetting(std::string_view app, std::string_view section, std::string_view key,
                   std::string_view text)
{
    KeyPath sectionKey;
    Result result = resolveSection(app, section, sectionKey);
    if (result.ok())
        result = refuseEmptyKey(key);
    if (!result.ok())
        return result;
    return changeHive(sectionKey.hive, [&](Key& hiveRoot, bool& changed) {
        // make creates the application and section keys as needed; `changed` is set anyway because
        // the value is always written.
        hiveRoot.make(sectionKey.names, changed).setValue(key, Value::string(text));
        changed = true;
        return Result{};
    });
}

Result deleteSetting(std::string_view app, std::string_view section, std::string_view key)
{
    std::string path;
    Result result = sectionPath(app, section, path);
    if (result.ok())
        result = refuseEmptyKey(key);
    if (!result.ok())
        return result;
    // A missing section gives KeyNotFound, a missing setting ValueNotFound.
    return deleteValue(RootKey::CurrentUser, path, key);
}

Result deleteSetting(std::string_view app, std::string_view section)
{
    std::string path;
    Result result = sectionPath(app, section, path);
    if (!result.ok())
        return result;
    // Removes the section with all its values; the application key stays even when it is left
    // empty.
    return deleteKey(RootKey::CurrentUser, path);
}

std::vector<std::pair<std::string, std::string>> getAllSettings(std::string_view app,
                                                                std::string_view section)
{
    std::vector<std::pair<std::string, std::string>> settings;
    KeyPath sectionKey;
    if (!resolveSection(app, section, sectionKey).ok())
        return settings;
    readHive(sectionKey.hive, [&](const Key& hiveRoot) {
        if (const Key* found = hiveRoot.find(sectionKey.names)) {
            // Values come in the order they were first set; values that are not text are skipped.
            for (const NamedValue& v : found->values()) {
                if (std::optional<std::string> text = v.value.text())
                    settings.emplace_back(v.name, *text);
            }
        }
        return Result{};
    });
    return settings;
}

} // namespace lentaro::registry
