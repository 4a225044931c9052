#include "circuit_check.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <system_error>

namespace tolvenkix {
namespace {

// The file's bytes, at most one past the circuit's bound so that a huge file is told, not read whole.
std::optional<std::string> readBounded(const std::string& path, std::string& why)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        why = "there is no such file";
        return std::nullopt;
    }
    // A FIFO or a device would block or never end.
    if (!std::filesystem::is_regular_file(status)) {
        why = "not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(circuitMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || (!in && !in.eof())) {
        why = "it cannot be read";
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

} // namespace

std::string usableCircuitLine(std::string_view file, const CircuitFile& circuit)
{
    std::string line = std::string(file) + ": ok: " + circuit.name + ", " + std::to_string(circuit.columns) + "x" +
                       std::to_string(circuit.rows.size()) + ", route";
    for (const std::int32_t mark : circuit.route)
        line += " " + std::to_string(mark);
    if (circuit.authorMs) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, ", author %u.%03u s", *circuit.authorMs / 1000u,
                      *circuit.authorMs % 1000u);
        line += seconds;
    }
    return line;
}

int checkCircuitFiles(const std::vector<std::string>& files, std::ostream& report, std::ostream& errors)
{
    if (files.empty()) {
        errors << "Usage: tolvenkix " << checkOption << " FILE...\n";
        return checkUsageError;
    }
    int status = checkAllUsable;
    for (const std::string& file : files) {
        std::string why;
        const std::optional<std::string> text = readBounded(file, why);
        if (!text) {
            errors << "tolvenkix: " << file << ": " << why << '\n';
            status = checkUsageError;
            continue;
        }
        const CircuitReading reading = readCircuit(*text);
        if (reading.circuit) {
            report << usableCircuitLine(file, *reading.circuit) << '\n';
            continue;
        }
        for (const CircuitProblem& problem : reading.problems)
            report << circuitProblemLine(file, problem) << '\n';
        if (status == checkAllUsable)
            status = checkSomeUnusable;
    }
    report << std::flush;
    return status;
}

} // namespace tolvenkix
