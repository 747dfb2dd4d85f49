/*
 * Turns a root key and a backslash-joined path into a KeyPath: the hive, every name from the
 * hive's top down, and the readable text used in messages. It also builds the not-found failures
 * that quote that text, so callers resolve once and report errors with the same wording.
 */
#include "platform/registry/key_path.h"

#include "platform/registry/key.h"

namespace lentaro::registry {

Result resolveKeyPath(RootKey root, std::string_view path, KeyPath& resolved)
{
    // Roots with no stored place (HKEY_USERS, HKEY_PERFORMANCE_DATA, HKEY_DYN_DATA) fail here,
    // before the path is looked at.
    const std::optional<RootPlace> place = placeOf(root);
    if (!place) {
        return Result::failure(Status::UnknownRoot,
                               rootName(root) + " is not kept by this registry.");
    }
    // Names start with the root's own path: HKEY_CLASSES_ROOT with "Foo" gives SOFTWARE, Classes,
    // Foo and a rootDepth of 2.
    resolved.hive = place->hive;
    resolved.names = place->path;
    resolved.rootDepth = place->path.size();
    resolved.text = rootName(root);

    // "Software\\" resolves like "Software", and a path of only backslashes means the root itself.
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    if (path.empty())
        return {};
    // The text is extended before the names are checked, so an error quotes the whole path as
    // given.
    resolved.text += '\\';
    resolved.text += path;
    for (;;) {
        // Each pass takes the name up to the next backslash, or the rest when there is none; a
        // leading or doubled backslash yields an empty name, which fails the check below.
        const std::size_t end = path.find('\\');
        const std::string_view name = path.substr(0, end);
        if (!isValidKeyName(name)) {
            return Result::failure(
                Status::InvalidName,
                "\"" + resolved.text
                    + "\" is not a valid key path: key names "
                      "are 1 to 255 bytes long and the path has no empty names.");
        }
        resolved.names.emplace_back(name);
        if (end == std::string_view::npos)
            return {};
        path.remove_prefix(end + 1);
    }
}

Result keyNotFound(const KeyPath& key)
{
    return Result::failure(Status::KeyNotFound,
                           "The registry key " + key.text + " does not exist.");
}

Result valueNotFound(const KeyPath& key, std::string_view valueName)
{
    const std::string what = valueName.empty() ? std::string("default value")
                                               : "value \"" + std::string(valueName) + "\"";
    return Result::failure(Status::ValueNotFound,
                           "The registry key " + key.text + " has no " + what + ".");
}

} // namespace lentaro::registry
