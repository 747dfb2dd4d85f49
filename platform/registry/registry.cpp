/*
 * Carries out the public key and value operations. Each one resolves its path with resolveKeyPath,
 * then works inside readHive for lookups or changeHive for changes, and the callback's Result is
 * what the caller gets. Changing callbacks set `changed` once they have made, replaced or removed
 * something. A root stored deeper in its hive, such as HKEY_CLASSES_ROOT, counts as existing even
 * before its keys are made.
 */
#include "platform/registry/registry.h"

#include "platform/registry/hive_store.h"
#include "platform/registry/key_path.h"

namespace lentaro::registry {

namespace {

// For reading: the key, or an empty one for a root whose own path has not been made yet
// (HKEY_CLASSES_ROOT before anything is stored under it), since a root always exists.
const Key* findForReading(const Key& hiveRoot, const KeyPath& key)
{
    // Static storage keeps this pointer valid after the readHive callback returns; reads through
    // it see no sub-keys and no values.
    static const Key emptyRoot;
    if (const Key* found = hiveRoot.find(key.names))
        return found;
    return key.isRoot() ? &emptyRoot : nullptr;
}

// Runs `read` on the key at the path, or says why there is none.
template <typename Read>
Result readKey(RootKey root, std::string_view path, Read read)
{
    KeyPath key;
    Result result = resolveKeyPath(root, path, key);
    if (!result.ok())
        return result;
    // The read callbacks copy what they need into the caller's outputs here, inside the hive
    // callback, where the found key is used.
    return readHive(key.hive, [&](const Key& hiveRoot) {
        const Key* found = findForReading(hiveRoot, key);
        return found ? read(*found, key) : keyNotFound(key);
    });
}

// Needs at least one name; it is called only for a non-root key, which has rootDepth + 1 or more
// names.
std::vector<std::string> parentNames(const KeyPath& key)
{
    return std::vector<std::string>(key.names.begin(), key.names.end() - 1);
}

} // namespace

Result createKey(RootKey root, std::string_view path)
{
    KeyPath key;
    Result result = resolveKeyPath(root, path, key);
    if (!result.ok())
        return result;
    return changeHive(key.hive, [&](Key& hiveRoot, bool& changed) {
        // make sets `changed` only when it created a key, so creating an existing key leaves the
        // hive unchanged and still returns Ok.
        hiveRoot.make(key.names, changed);
        return Result{};
    });
}

Result findKey(RootKey root, std::string_view path)
{
    return readKey(root, path, [](const Key&, const KeyPath&) { return Result{}; });
}

Result deleteKey(RootKey root, std::string_view path)
{
    KeyPath key;
    Result result = resolveKeyPath(root, path, key);
    if (!result.ok())
        return result;
    // Refused before the hive is touched; for HKEY_CLASSES_ROOT, removing the last name would
    // otherwise delete SOFTWARE\\Classes.
    if (key.isRoot()) {
        return Result::failure(Status::InvalidName,
                               "The root key " + key.text + " cannot be deleted.");
    }
    return changeHive(key.hive, [&](Key& hiveRoot, bool& changed) {
        Key* parent = hiveRoot.find(parentNames(key));
        // A missing parent and a missing child both report KeyNotFound for the full path.
        if (!parent || !parent->removeSubKey(key.names.back()))
            return keyNotFound(key);
        changed = true;
        return Result{};
    });
}

Result subKeyNames(RootKey root, std::string_view path, std::vector<std::string>& names)
{
    // Cleared first, so on any failure the caller gets an empty list.
    names.clear();
    return readKey(root, path, [&](const Key& found, const KeyPath&) {
        names = found.subKeyNames();
        return Result{};
    });
}

Result valueNames(RootKey root, std::string_view path, std::vector<std::string>& names)
{
    names.clear();
    return readKey(root, path, [&](const Key& found, const KeyPath&) {
        names = found.valueNames();
        return Result{};
    });
}

Result getValue(RootKey root, std::string_view path, std::string_view name, Value& value)
{
    return readKey(root, path, [&](const Key& found, const KeyPath& key) {
        const Value* stored = found.value(name);
        if (!stored)
            return valueNotFound(key, name);
        value = *stored;
        return Result{};
    });
}

Result setValue(RootKey root, std::string_view path, std::string_view name, const Value& value)
{
    KeyPath key;
    Result result = resolveKeyPath(root, path, key);
    if (!result.ok())
        return result;
    return changeHive(key.hive, [&](Key& hiveRoot, bool& changed) {
        // A root gets its stored path made, so HKEY_CLASSES_ROOT accepts values before
        // SOFTWARE\\Classes exists; any other key must already exist.
        Key* found = key.isRoot() ? &hiveRoot.make(key.names, changed) : hiveRoot.find(key.names);
        if (!found)
            return keyNotFound(key);
        found->setValue(name, value);
        changed = true;
        return Result{};
    });
}

Result deleteValue(RootKey root, std::string_view path, std::string_view name)
{
    KeyPath key;
    Result result = resolveKeyPath(root, path, key);
    if (!result.ok())
        return result;
    return changeHive(key.hive, [&](Key& hiveRoot, bool& changed) {
        Key* found = hiveRoot.find(key.names);
        if (!found)
            return key.isRoot() ? valueNotFound(key, name) : keyNotFound(key);
        if (!found->removeValue(name))
            return valueNotFound(key, name);
        changed = true;
        return Result{};
    });
}

} // namespace lentaro::registry
