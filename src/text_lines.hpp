#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tolvenkix {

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
// piece after a final LF.
[[nodiscard]] inline std::vector<std::string_view> linesOf(std::string_view text)
{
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

} // namespace tolvenkix
