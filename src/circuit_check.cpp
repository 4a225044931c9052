/*
 * Reads circuit files one after another and reports either a summary line or the problems of each,
 * going on to the next file after a failure. Findings about a circuit go to the report and read
 * failures to the errors stream. The worst outcome so far is carried through the loop and becomes
 * the status.
 */
#include "circuit_check.hpp"

#include "medals.hpp"
#include "safe_file.hpp"

#include <algorithm>
#include <ostream>

namespace tolvenkix {

std::string usableCircuitLine(std::string_view file, const CircuitFile& circuit)
{
    std::string line = std::string(file) + ": ok: " + circuit.name + ", " + std::to_string(circuit.columns) + "x" +
                       std::to_string(circuit.rows.size()) + ", route";
    for (const std::int32_t mark : circuit.route)
        line += " " + std::to_string(mark);
    if (circuit.authorMs)
        line += ", author " + secondsText(*circuit.authorMs);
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
        const GuardedRead text = readFileGuarded(file, circuitMaxFileBytes);
        // Too large is the circuit's own fault, to be told with its problems; anything else means
        // there was no circuit file to check.
        if (text.refusal == FileRefusal::tooLarge) {
            report << file << ": " << text.reason << '\n';
            // Taking the maximum keeps an earlier checkUsageError: an unreadable file followed by
            // a too large one still ends with 2.
            status = std::max(status, checkSomeUnusable);
            continue;
        }
        if (!text.read()) {
            errors << "tolvenkix: " << file << ": " << text.reason << '\n';
            status = checkUsageError;
            continue;
        }
        const CircuitReading reading = readCircuit(text.bytes);
        if (reading.circuit) {
            report << usableCircuitLine(file, *reading.circuit) << '\n';
            continue;
        }
        for (const CircuitProblem& problem : reading.problems)
            report << problemLine(file, problem) << '\n';
        // Problems raise the status from 0 to 1 but leave a 2 from an earlier unreadable file as
        // it is.
        if (status == checkAllUsable)
            status = checkSomeUnusable;
    }
    report << std::flush;
    return status;
}

} // namespace tolvenkix
