/*
 * A Key holds its values in insertion order and its sub keys by their ASCII-folded name. Lookups
 * of both ignore ASCII case, while each name keeps the spelling it was first stored with. find
 * walks a path and stops at the first missing level; make creates the missing levels.
 */
#include "platform/registry/key.h"

#include <algorithm>

namespace lentaro::registry {

// parseKeyLine applies this rule to every name it reads from a file.
bool isValidKeyName(std::string_view name)
{
    return !name.empty() && name.size() <= maxKeyNameBytes
           && name.find('\\') == std::string_view::npos;
}

// Only A to Z change, so "SOFTWARE" and "Software" both give "software", and bytes above 0x7F are
// kept as they are.
std::string foldCase(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return folded;
}

namespace {

template <typename Values>
auto findNamed(Values& values, std::string_view name)
{
    // A linear search that folds every stored name on each comparison.
    const std::string folded = foldCase(name);
    return std::find_if(values.begin(), values.end(),
                        [&](const NamedValue& v) { return foldCase(v.name) == folded; });
}

} // namespace

Key* Key::subKey(std::string_view name)
{
    auto it = m_subKeys.find(foldCase(name));
    return it == m_subKeys.end() ? nullptr : it->second.get();
}

const Key* Key::subKey(std::string_view name) const
{
    // The non-const lookup only reads the map, so both versions share it.
    return const_cast<Key*>(this)->subKey(name);
}

// An existing slot keeps its first spelling: making "SOFTWARE" after "Software" returns the
// "Software" key. `created` is only ever set to true, so the caller must start it at false.
Key& Key::makeSubKey(std::string_view name, bool& created)
{
    std::unique_ptr<Key>& slot = m_subKeys[foldCase(name)];
    if (!slot) {
        slot = std::make_unique<Key>(std::string(name));
        created = true;
    }
    return *slot;
}

bool Key::removeSubKey(std::string_view name)
{
    return m_subKeys.erase(foldCase(name)) > 0;
}

std::vector<const Key*> Key::subKeys() const
{
    std::vector<const Key*> keys;
    keys.reserve(m_subKeys.size());
    for (const auto& entry : m_subKeys)
        keys.push_back(entry.second.get());
    return keys;
}

std::vector<std::string> Key::subKeyNames() const
{
    std::vector<std::string> names;
    names.reserve(m_subKeys.size());
    for (const auto& entry : m_subKeys)
        names.push_back(entry.second->name());
    return names;
}

Key* Key::find(const std::vector<std::string>& path)
{
    Key* key = this;
    for (const std::string& name : path) {
        key = key->subKey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

const Key* Key::find(const std::vector<std::string>& path) const
{
    return const_cast<Key*>(this)->find(path);
}

// `created` ends true when any level along the path was new.
Key& Key::make(const std::vector<std::string>& path, bool& created)
{
    Key* key = this;
    for (const std::string& name : path)
        key = &key->makeSubKey(name, created);
    return *key;
}

const Value* Key::value(std::string_view name) const
{
    auto it = findNamed(m_values, name);
    return it == m_values.end() ? nullptr : &it->value;
}

// Replacing keeps the old spelling of the name and the value's place in the order; a new name goes
// last.
void Key::setValue(std::string_view name, Value value)
{
    auto it = findNamed(m_values, name);
    if (it != m_values.end()) {
        it->value = std::move(value);
        return;
    }
    m_values.push_back(NamedValue{std::string(name), std::move(value)});
}

bool Key::removeValue(std::string_view name)
{
    auto it = findNamed(m_values, name);
    if (it == m_values.end())
        return false;
    m_values.erase(it);
    return true;
}

std::vector<std::string> Key::valueNames() const
{
    std::vector<std::string> names;
    names.reserve(m_values.size());
    for (const NamedValue& v : m_values)
        names.push_back(v.name);
    return names;
}

} // namespace lentaro::registry
