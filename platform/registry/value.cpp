/*
 * Builds and reads typed values as raw bytes in registry layouts: text types end in one zero byte,
 * a Dword is 4 little-endian bytes, and a MultiString holds zero-terminated texts followed by one
 * more zero. The readers check the type tag and accept data that these builders did not make.
 */
#include "platform/registry/value.h"

namespace lentaro::registry {

namespace {

Value textValue(ValueType type, std::string_view text)
{
    // For example, "ab" becomes 61 62 00; a zero byte inside the text is stored as it is.
    Value value{type, std::vector<std::uint8_t>(text.begin(), text.end())};
    value.data.push_back(0);
    return value;
}

} // namespace

Value Value::string(std::string_view text)
{
    return textValue(ValueType::String, text);
}

Value Value::expandString(std::string_view text)
{
    return textValue(ValueType::ExpandString, text);
}

Value Value::dword(std::uint32_t number)
{
    // For example, 0x12345678 becomes 78 56 34 12.
    return Value{ValueType::Dword,
                 {std::uint8_t(number), std::uint8_t(number >> 8), std::uint8_t(number >> 16),
                  std::uint8_t(number >> 24)}};
}

Value Value::binary(std::string_view bytes)
{
    return Value{ValueType::Binary, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

Value Value::binary(std::vector<std::uint8_t> bytes)
{
    return Value{ValueType::Binary, std::move(bytes)};
}

Value Value::multiString(const std::vector<std::string>& texts)
{
    // For example, "a" and "bc" give 61 00 62 63 00 00; an empty list gives a single 00.
    Value value{ValueType::MultiString, {}};
    for (const std::string& text : texts) {
        value.data.insert(value.data.end(), text.begin(), text.end());
        value.data.push_back(0);
    }
    value.data.push_back(0);
    return value;
}

std::optional<std::string> Value::text() const
{
    if (type != ValueType::String && type != ValueType::ExpandString)
        return std::nullopt;
    std::string result = bytes();
    // Only one final zero is dropped; any earlier zeros stay in the text.
    if (!result.empty() && result.back() == '\0')
        result.pop_back();
    return result;
}

std::optional<std::uint32_t> Value::number() const
{
    // The size is checked first, so a 3- or 5-byte value of either type gives nullopt.
    if (data.size() != 4)
        return std::nullopt;
    if (type == ValueType::Dword) {
        return std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16
               | std::uint32_t(data[3]) << 24;
    }
    if (type == ValueType::DwordBigEndian) {
        // The bytes are in reverse order: 12 34 56 78 reads as 0x12345678.
        return std::uint32_t(data[3]) | std::uint32_t(data[2]) << 8 | std::uint32_t(data[1]) << 16
               | std::uint32_t(data[0]) << 24;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> Value::texts() const
{
    if (type != ValueType::MultiString)
        return std::nullopt;
    std::vector<std::string> result;
    std::string current;
    for (std::uint8_t byte : data) {
        if (byte != 0) {
            current.push_back(char(byte));
            continue;
        }
        // An empty text ends the list: the list's own terminator.
        if (current.empty())
            break;
        result.push_back(std::move(current));
        current.clear();
    }
    // A last text with no terminator is still returned.
    if (!current.empty())
        result.push_back(std::move(current));
    return result;
}

std::string Value::bytes() const
{
    return std::string(data.begin(), data.end());
}

} // namespace lentaro::registry
