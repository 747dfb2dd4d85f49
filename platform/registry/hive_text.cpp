/*
 * Turns a key tree into the hive text and back. formatHive writes the header, the root's values,
 * then each sub key depth-first as a line with its full quoted path followed by its values, and
 * ends with the CRC-32 of every byte before the end line. parseHive checks the header, the end
 * line and that checksum before it reads any line. A cut or altered file therefore never reaches
 * parseBody, which reads key lines into the tree and puts each value line into the key named last.
 * LineReader undoes the quoting that appendQuoted applies.
 */
#include "platform/registry/hive_text.h"

#include <cstdint>
#include <cstdio>

namespace lentaro::registry {

namespace {

constexpr std::string_view header = "lentaro-registry 1\n";
constexpr std::string_view endTag = "end ";

// Works bit by bit with the register inverted before and after. (0u - (crc & 1u)) is all ones when
// the low bit is set and zero otherwise, so the polynomial is XORed in without a branch.
std::uint32_t crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lead bytes 0x80 to 0xC1 and above 0xF4 are refused, and the narrowed range of the first
// continuation byte after E0, ED, F0 and F4 rules out overlong forms, surrogates and code points
// past the top. For example, C3 A9 passes, and a lone trailing C3 fails the length check.
bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = text[i];
        std::size_t extra;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the first continuation byte
        if (lead < 0x80) {
            extra = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        // Too few bytes left for the sequence: a lead at the last index needing one more byte
        // gives 1 <= 1.
        if (text.size() - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char next = text[i + k];
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += extra + 1;
    }
    return true;
}

// The UTF-8 test covers the whole text, so its high bytes are either all kept or all escaped. For
// example, "a" followed by byte FF becomes "a\xff". A tab becomes \x09, and '"' becomes \x22.
void appendQuoted(std::string& out, std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    const bool keepUtf8 = isValidUtf8(bytes);
    out += '"';
    for (unsigned char c : bytes) {
        const bool plain =
            (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') || (c >= 0x80 && keepUtf8);
        if (plain) {
            out += char(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    out += '"';
}

// The type goes out as an unsigned decimal, which parseTypeNumber reads back.
void appendValues(std::string& out, const Key& key)
{
    for (const NamedValue& v : key.values()) {
        out += "value ";
        out += std::to_string(std::uint32_t(v.value.type));
        out += ' ';
        appendQuoted(out, v.name);
        out += ' ';
        appendQuoted(out, v.value.bytes());
        out += '\n';
    }
}

// `path` holds pointers to the names of the keys being visited. It is pushed before and popped
// after each recursion, so each line carries the full path from the root, as in key "Software"
// "Lentaro".
void appendKeys(std::string& out, const Key& key, std::vector<const std::string*>& path)
{
    for (const Key* sub : key.subKeys()) {
        path.push_back(&sub->name());
        out += "key";
        for (const std::string* name : path) {
            out += ' ';
            appendQuoted(out, *name);
        }
        out += '\n';
        appendValues(out, *sub);
        appendKeys(out, *sub, path);
        path.pop_back();
    }
}

// Upper-case digits are accepted too, although formatHive writes only lower case.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the parts of one line: words and quoted texts separated by single blanks.
class LineReader
{
public:
    explicit LineReader(std::string_view line) : m_rest(line) {}

    bool atEnd() const { return m_rest.empty(); }

    // Takes the text up to the next blank and leaves the blank itself in place. It is false when
    // the line starts with a blank or is empty.
    bool word(std::string_view& word)
    {
        const std::size_t end = m_rest.find(' ');
        word = m_rest.substr(0, end);
        m_rest.remove_prefix(end == std::string_view::npos ? m_rest.size() : end);
        return !word.empty();
    }

    bool blank()
    {
        if (m_rest.empty() || m_rest.front() != ' ')
            return false;
        m_rest.remove_prefix(1);
        return true;
    }

    // Raw control bytes and DEL are refused. The only escape accepted is \x with two hex digits.
    bool quoted(std::string& text)
    {
        text.clear();
        if (m_rest.empty() || m_rest.front() != '"')
            return false;
        std::size_t i = 1;
        while (i < m_rest.size() && m_rest[i] != '"') {
            const unsigned char c = m_rest[i];
            if (c < 0x20 || c == 0x7F)
                return false;
            if (c != '\\') {
                text += char(c);
                ++i;
                continue;
            }
            // The escape needs two digits and then at least one more character, so a backslash
            // near the end of the line fails here.
            if (i + 3 >= m_rest.size() || m_rest[i + 1] != 'x')
                return false;
            const int high = hexDigit(m_rest[i + 2]), low = hexDigit(m_rest[i + 3]);
            if (high < 0 || low < 0)
                return false;
            text += char(high * 16 + low);
            i += 4;
        }
        // The text ran out before a closing quote.
        if (i == m_rest.size())
            return false;
        m_rest.remove_prefix(i + 1);
        return true;
    }

private:
    std::string_view m_rest;
};

// At most ten digits, so the 64-bit sum cannot overflow. 4294967295 is accepted and 4294967296
// refused; leading zeros pass.
bool parseTypeNumber(std::string_view word, std::uint32_t& number)
{
    if (word.empty() || word.size() > 10)
        return false;
    std::uint64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + std::uint64_t(c - '0');
    }
    if (value > 0xFFFFFFFFu)
        return false;
    number = std::uint32_t(value);
    return true;
}

// make returns an existing key unchanged, so a repeated key line makes it current again without an
// error.
bool parseKeyLine(LineReader& line, Key& root, Key*& current)
{
    std::vector<std::string> path;
    while (line.blank()) {
        std::string name;
        if (!line.quoted(name) || !isValidKeyName(name))
            return false;
        path.push_back(std::move(name));
    }
    if (path.empty() || !line.atEnd())
        return false;
    bool created = false;
    current = &root.make(path, created);
    return true;
}

bool parseValueLine(LineReader& line, Key& key, std::string& problem)
{
    std::string_view typeWord;
    std::uint32_t type = 0;
    std::string name, bytes;
    if (!line.blank() || !line.word(typeWord) || !parseTypeNumber(typeWord, type) || !line.blank()
        || !line.quoted(name) || !line.blank() || !line.quoted(bytes) || !line.atEnd()) {
        problem = "malformed value line";
        return false;
    }
    // The lookup ignores ASCII case, so "Count" and "count" in one key count as the same value
    // appearing twice.
    if (key.value(name)) {
        problem = "the value \"" + name + "\" appears twice in one key";
        return false;
    }
    key.setValue(name,
                 Value{ValueType(type), std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    return true;
}

// The body between the header and the end line, after the checksum has been checked.
bool parseBody(std::string_view body, Key& root, std::string& problem)
{
    // Value lines before the first key line go to the root, since parsing starts at the root.
    Key* current = &root;
    std::size_t lineNumber = 1; // the header
    while (!body.empty()) {
        ++lineNumber;
        const std::size_t newline = body.find('\n');
        LineReader line(body.substr(0, newline));
        // parseHive checked that the byte before the end line is a newline, so every non-empty
        // body ends with one and find never misses here.
        body.remove_prefix(newline + 1);

        std::string_view kind;
        line.word(kind);
        bool good;
        if (kind == "key") {
            good = parseKeyLine(line, root, current);
            if (!good)
                problem = "malformed key line";
        } else if (kind == "value") {
            good = parseValueLine(line, *current, problem);
        } else {
            good = false;
            problem = "unknown line";
        }
        if (!good) {
            problem = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
    }
    return true;
}

} // namespace

std::string formatHive(const Key& root)
{
    std::string out(header);
    appendValues(out, root);
    std::vector<const std::string*> path;
    appendKeys(out, root, path);
    char trailer[32];
    // "end ", eight lower-case hex digits and a newline make 13 bytes, well within the buffer. The
    // checksum covers the header through the last value.
    std::snprintf(trailer, sizeof trailer, "end %08x\n", unsigned(crc32(out)));
    out += trailer;
    return out;
}

// The smallest whole file is the 19-byte header plus the 13-byte end line, which leaves an empty
// body. Text shorter than 13 bytes gives endLine 0. That fails endLine < header.size() before
// text[endLine - 1] is read.
bool parseHive(std::string_view text, Key& root, std::string& problem)
{
    if (text.substr(0, header.size()) != header) {
        problem =
            text.empty() ? "the file is empty" : "it does not begin with \"lentaro-registry 1\"";
        return false;
    }
    // The end line: "end " and 8 hex digits, then the final newline.
    const std::size_t endLineSize = endTag.size() + 8 + 1;
    const std::size_t endLine = text.size() >= endLineSize ? text.size() - endLineSize : 0;
    if (endLine < header.size() || text.back() != '\n' || text[endLine - 1] != '\n'
        || text.substr(endLine, endTag.size()) != endTag) {
        problem = "it stops before its end line (the file is incomplete)";
        return false;
    }
    std::uint32_t stored = 0;
    for (char c : text.substr(endLine + endTag.size(), 8)) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            problem = "its end line is malformed";
            return false;
        }
        // Digits are taken most significant first, four bits each.
        stored = stored << 4 | std::uint32_t(digit);
    }
    if (stored != crc32(text.substr(0, endLine))) {
        problem = "its checksum does not match its contents";
        return false;
    }
    return parseBody(text.substr(header.size(), endLine - header.size()), root, problem);
}

} // namespace lentaro::registry
