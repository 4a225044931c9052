#include "author_finder.hpp"

#include "driver.hpp"
#include "found_times.hpp"
#include "ghost.hpp"
#include "medals.hpp"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <utility>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tolvenkix {
namespace {

// Low enough that the game's frames, which sleep most of their time, always come first; not the
// lowest, at which a busy machine (another process on every core) leaves the search under 2 % of a
// core and a small circuit's time takes minutes instead of seconds.
constexpr int searchNiceness = 10;

void lowerThisThreadsPriority()
{
    // On Linux a thread is a process of its own to setpriority, named by its thread id.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    static_cast<void>(::setpriority(PRIO_PROCESS, thread, searchNiceness));
}

} // namespace

AuthorFinder::~AuthorFinder()
{
    stop();
}

void AuthorFinder::start(Circuits& circuits, std::string folder)
{
    stop();
    keptIn = folder;
    results.clear();
    takenCount = 0;
    pendingCount = 0;
    foundCount = 0;
    const FoundTimesReading kept = readFoundTimes(folder);
    std::vector<Pending> pending;
    for (std::size_t index = 0; index < circuits.all().size(); ++index) {
        const Circuit& circuit = circuits.all()[index];
        if (circuit.authorMs)
            continue;
        if (const FoundTime* found = foundTimeOf(kept, circuit.tag)) {
            circuits.setFoundAuthor(index, found->authorMs);
            continue;
        }
        circuits.markAuthorBeingFound(index);
        ++pendingCount;
        // Two files that draw and rule the same are one circuit, searched once.
        const auto same = std::find_if(pending.begin(), pending.end(),
                                       [&](const Pending& each) { return each.circuit.tag == circuit.tag; });
        if (same != pending.end())
            same->indexes.push_back(index);
        else
            pending.push_back({{index}, circuit});
    }
    if (pending.empty())
        return;
    cancel = false;
    thread = std::thread(&AuthorFinder::search, this, std::move(pending), std::move(folder));
}

bool AuthorFinder::update(Circuits& circuits)
{
    if (foundCount.load(std::memory_order_acquire) == takenCount)
        return false;
    std::vector<Found> taken;
    {
        const std::lock_guard<std::mutex> lock(resultsMutex);
        taken.swap(results);
    }
    for (const Found& found : taken)
        circuits.setFoundAuthor(found.index, found.authorMs);
    takenCount += taken.size();
    return !taken.empty();
}

bool AuthorFinder::isFinding() const
{
    return takenCount < pendingCount;
}

void AuthorFinder::stop()
{
    cancel = true;
    if (thread.joinable())
        thread.join();
}

void AuthorFinder::search(std::vector<Pending> pending, std::string folder)
{
    lowerThisThreadsPriority();
    DriverSearch settings;
    settings.cancel = &cancel;
    for (Pending& each : pending) {
        const DriverLap lap = findDriverLap(each.circuit, settings);
        if (lap.cancelled)
            return;
        FoundTime time{each.circuit.tag, std::nullopt, each.circuit.name};
        if (lap.found)
            time.authorMs = authorTimeOfLap(lapTimeOfPoints(lap.bestLap.points));
        // The messages of one circuit's store told at once, not among the frame's own.
        std::ostringstream messages;
        if (lap.found)
            storeGhost(foundDriverGhostPath(folder, each.circuit.tag), lap.bestLap, false, messages);
        storeFoundTime(folder, time, messages);
        if (!messages.str().empty())
            std::cerr << messages.str() << std::flush;
        {
            const std::lock_guard<std::mutex> lock(resultsMutex);
            for (const std::size_t index : each.indexes)
                results.push_back({index, time.authorMs});
        }
        foundCount.fetch_add(each.indexes.size(), std::memory_order_release);
    }
}

} // namespace tolvenkix
