#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenkix {

// What is wrong with a text file and where, with lines and columns counted from 1 as editors count them.
struct TextProblem {
    std::size_t line = 1;
    std::size_t column = 1;
    std::string message;
};

// "FILE:LINE:COLUMN: message", the line a problem is told in, in the form editors jump to.
[[nodiscard]] inline std::string problemLine(std::string_view file, const TextProblem& problem)
{
    return std::string(file) + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " +
           problem.message;
}

// How the game's text files take what editors save: a UTF-8 byte-order mark, LF or CRLF line ends,
// blanks and tabs around keys and values.
inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

[[nodiscard]] inline bool isPrintableAscii(char c)
{
    return c >= ' ' && c <= '~';
}

[[nodiscard]] inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The lines of the text, each without its line end (LF or CRLF, mixed as they come); no empty
// piece after a final LF. Editors show no byte-order mark, so a first line is counted without it.
[[nodiscard]] inline std::vector<std::string_view> linesOf(std::string_view text)
{
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark)
        text.remove_prefix(byteOrderMark.size());
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        begin = next;
    }
    return lines;
}

[[nodiscard]] inline std::size_t leadingBlanks(std::string_view text)
{
    std::size_t count = 0;
    while (count < text.size() && isBlank(text[count]))
        ++count;
    return count;
}

[[nodiscard]] inline std::string_view withoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

[[nodiscard]] inline std::string_view trimmed(std::string_view text)
{
    return withoutTrailingBlanks(text.substr(leadingBlanks(text)));
}

// The text with A to Z made a to z, and nothing else changed.
[[nodiscard]] inline std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

[[nodiscard]] inline bool sameInAnyCase(std::string_view a, std::string_view b)
{
    return lowerCase(a) == lowerCase(b);
}

// Why a text is no file of its kind at all: empty, or a first line other than "KEY: VERSION".
[[nodiscard]] inline std::optional<std::string> formatLineFault(const std::vector<std::string_view>& lines,
                                                                std::string_view formatKey,
                                                                std::string_view formatVersion, const char* formatLine)
{
    if (std::all_of(lines.begin(), lines.end(), [](std::string_view line) { return trimmed(line).empty(); }))
        return std::string("the file is empty");
    const std::string_view first = lines.front();
    const std::size_t colon = first.find(':');
    if (colon == std::string_view::npos || trimmed(first.substr(0, colon)) != formatKey ||
        trimmed(first.substr(colon + 1)) != formatVersion)
        return std::string("the first line must be \"") + formatLine + "\"";
    return std::nullopt;
}

// A line of a header taken apart at its first colon, with the columns, from 1, where the key and the
// value begin; the key and the value without the blanks around them.
struct KeyValueLine {
    enum Kind { blank, noColon, keyValue } kind = blank;
    std::string_view key;
    std::size_t keyColumn = 1;
    std::string_view value;
    std::size_t valueColumn = 1;
};
inline constexpr const char* notKeyValueMessage = "this line is not a \"key: value\" line";

[[nodiscard]] inline KeyValueLine keyValueOf(std::string_view line)
{
    KeyValueLine parts;
    const std::size_t keyBegin = leadingBlanks(line);
    parts.keyColumn = keyBegin + 1;
    if (keyBegin == line.size())
        return parts;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        parts.kind = KeyValueLine::noColon;
        return parts;
    }
    const std::size_t valueBegin = colon + 1 + leadingBlanks(line.substr(colon + 1));
    parts.kind = KeyValueLine::keyValue;
    parts.key = withoutTrailingBlanks(line.substr(keyBegin, colon - keyBegin));
    parts.value = withoutTrailingBlanks(line.substr(valueBegin));
    parts.valueColumn = valueBegin + 1;
    return parts;
}

} // namespace tolvenkix
