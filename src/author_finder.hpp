#pragma once

#include "circuit.hpp"
#include "circuit_choice.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tolvenkix {

// The authors' times of the circuit files that give none, found by the game's driver on a thread of
// its own from the game's start, at a low priority and one circuit at a time, so that no frame
// waits for it or costs more. Each circuit is searched once by its tag: what was found is kept in
// the cache folder (its time in found_times.txt, its lap as the circuit's driver's ghost) and read
// back at the next start. Closing the game calls the search off; a search called off stores nothing.
class AuthorFinder {
public:
    AuthorFinder() = default;
    ~AuthorFinder();
    AuthorFinder(const AuthorFinder&) = delete;
    AuthorFinder& operator=(const AuthorFinder&) = delete;

    // Each circuit without an author's time gets the one kept for it in `folder`, or is marked as
    // being found and searched in the background.
    void start(Circuits& circuits, std::string folder);
    // The times found since the last call, given to their circuits; whether there were any. A cheap
    // look while nothing is new.
    bool update(Circuits& circuits);
    // Whether a search is still under way or its result not yet given to the circuits.
    [[nodiscard]] bool isFinding() const;
    // Calls the search off and waits for the thread, which looks between the search's steps.
    void stop();
    // Where the found times and the driver's laps are kept.
    [[nodiscard]] const std::string& folder() const { return keptIn; }

private:
    // A circuit to search, and the places in the list of every circuit of its tag.
    struct Pending {
        std::vector<std::size_t> indexes;
        Circuit circuit;
    };
    struct Found {
        std::size_t index = 0;
        std::optional<std::uint32_t> authorMs;
    };
    void search(std::vector<Pending> pending, std::string folder);

    std::string keptIn;
    std::atomic<bool> cancel{false};
    // Bumped by the thread at each result, so that a frame locks nothing while there is none.
    std::atomic<std::size_t> foundCount{0};
    std::size_t takenCount = 0;
    std::size_t pendingCount = 0;
    std::mutex resultsMutex;
    std::vector<Found> results;
    std::thread thread;
};

} // namespace tolvenkix
