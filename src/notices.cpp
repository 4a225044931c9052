/*
 * Times how long a car stands blocked, tests whether a lap's marks still follow the route, and
 * builds the notice lines.
 */
#include "notices.hpp"

#include "input_mapping.hpp"

namespace tolvenkix {

void StuckInWall::update(float dt, bool atRest, bool blockedForward, bool blockedInReverse)
{
    // One frame that fails any condition drops the time to zero, so 1.9 s blocked and then one
    // free frame start the count over.
    if (atRest && blockedForward && blockedInReverse)
        stoodBlockedSeconds += dt;
    else
        stoodBlockedSeconds = 0.0f;
}

bool lapCanNoLongerCount(const std::vector<QuadrantMark>& quadrantLog, const std::vector<std::int32_t>& route)
{
    // A log longer than the route cannot be its beginning; leaving here also keeps route[i] in
    // range below.
    if (quadrantLog.size() > route.size())
        return true;
    for (std::size_t i = 0; i < quadrantLog.size(); ++i)
        if (quadrantLog[i].first != route[i])
            return true;
    return false;
}

std::string stuckInWallNotice(sf::Keyboard::Key newRaceKey)
{
    return "Stuck in the wall: " + keyName(newRaceKey) + " starts a new race";
}

std::string lapVoidNotice(sf::Keyboard::Key newRaceKey)
{
    return "This lap can no longer count: " + keyName(newRaceKey) + " starts a new race";
}

std::string scoresNotSavedNotice(const std::string& reason)
{
    return "High scores not saved: " + reason;
}

std::string ghostNotSavedNotice(const std::string& reason)
{
    return "Ghost not saved: " + reason;
}

} // namespace tolvenkix
