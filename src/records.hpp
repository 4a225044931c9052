#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tolvenkix {

inline constexpr const char* recordsOption = "--records";

// A circuit's best lap as its score table stands, or why the table cannot be read. A circuit
// without a table, or with an empty one, has neither.
struct TableBest {
    std::optional<std::int32_t> bestPoints;
    std::string problem;
};
[[nodiscard]] TableBest readTableBest(const std::string& path);

// One usable circuit with its best lap and the author's time.
struct CircuitRecord {
    std::string name;
    TableBest best;
    std::optional<std::uint32_t> authorMs;
};

inline constexpr const char* noAuthorTimeText = "no author's time";

// "NAME: best S.mmm s, MEDAL; author S.mmm s", with "no best yet" for the best and its medal when
// there is none; a circuit without an author's time has no medal and "; no author's time" instead;
// " - why" for a table that cannot be read.
[[nodiscard]] std::string recordLine(const CircuitRecord& record);

// The circuits of the working folder in the order C goes through them, the built-in one first.
// Circuit files that are skipped are told on `messages`.
[[nodiscard]] std::vector<CircuitRecord> readRecords(std::ostream& messages);

// One line per circuit on `out`.
void printRecords(std::ostream& out, std::ostream& messages);

} // namespace tolvenkix
