/*
 * Checks the list of circuits that opens over a race: the text of its lines, the moves of the
 * choice, the best read for each circuit, and the key lines at its foot. The functions for text
 * and movement get plain values, while CircuitList is driven by commands together with the
 * Circuits and the RacePause it works on. Each command is answered by an Outcome, which tells
 * whether the list took it and what the game has to do next. A list keeps its choice, its open
 * state and any wait for a key between commands, so the order of the calls in those tests matters.
 */
#include "circuit_list.hpp"

#include "circuit.hpp"
#include "high_scores.hpp"
#include "track_map.hpp"

#include "files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tolvenkix;
using tolvenkix::testing::TestFolder;
using tolvenkix::testing::writeFile;

TEST(CircuitListLines, AlignedColumnsUnderAHeadingWithTheChosenOneMarked)
{
    // A best is held as points and shown as a time: 100000 less the points is the lap in
    // milliseconds, so 58268 points become 41732 ms, shown as 41.732 s. That is quicker than the
    // author's 69490 ms and earns the author medal. An empty best without a problem text means no
    // lap yet; with a problem text it means a table that could not be read.
    const std::vector<CircuitListRow> rows = {
        {"Home circuit", 194, 33, {58268, ""}, 69490},
        {"Hairpin Valley",
         150,
         40,
         {std::nullopt, "high_scores-hairpin_valley.txt holds a score outside 0 to 100000"},
         41000},
        {"Long Oval", 95, 24, {}, std::nullopt},
        {"Little Box", 30, 9, {0, ""}, std::nullopt},
        {"Fast Ring", 60, 20, {0, ""}, 99000},
    };
    // Each column is as wide as its longest entry plus two blanks. "Hairpin Valley" has 14
    // characters, so SIZE begins 16 places after CIRCUIT; "table unreadable" has 16, so MEDAL
    // begins 18 after BEST.
    EXPECT_EQ(circuitListHeading(rows), "  CIRCUIT         SIZE      BEST              MEDAL     AUTHOR");
    // The unreadable row leaves its medal cell blank but still fills it out, so that 41.000 s
    // stays under AUTHOR. A row with nothing further to show ends at its last text, with no blanks
    // behind it.
    const std::vector<std::string> expected = {
        "  Home circuit    194 x 33  41.732 s          author    69.490 s",
        "> Hairpin Valley  150 x 40  table unreadable            41.000 s",
        "  Long Oval       95 x 24   no best yet",
        "  Little Box      30 x 9    100.000 s         no medal",
        // A lap of 0 points is only known to have taken 100 s or more.
        "  Fast Ring       60 x 20   100.000 s         no medal  99.000 s",
    };
    EXPECT_EQ(circuitListLines(rows, 1), expected);
    EXPECT_EQ(circuitListLines(rows, 0)[0].substr(0, 2), "> ");
    EXPECT_EQ(circuitListLines(rows, 0)[1].substr(0, 2), "  ");
    // The choice counts from 0 and the title from 1, so choice 1 of five rows reads "2 of 5".
    EXPECT_EQ(circuitListTitle(1, rows.size()), "CIRCUITS  2 of 5");
}

TEST(CircuitList, UpAndDownStopAtTheEnds)
{
    struct Case {
        int step;
        std::size_t choice;
    };
    // The choice carries over from one step to the next. With three entries the second step down
    // reaches 2, the third stays there instead of wrapping to 0, and the last step up stays at 0.
    const Case steps[] = {{-1, 0}, {1, 1}, {1, 2}, {1, 2}, {-1, 1}, {-1, 0}, {-1, 0}};
    std::size_t choice = 0;
    for (const Case& c : steps) {
        choice = choiceAfter(choice, c.step, 3);
        EXPECT_EQ(choice, c.choice);
    }
    // With no entries there is no last index to stop at: 0 - 1 in an unsigned type would wrap to a
    // huge number. The answer has to be 0.
    EXPECT_EQ(choiceAfter(0, 1, 0), 0u);
}

TEST(CircuitListInView, TheChosenRowNearTheMiddleOfTheRowsThatFit)
{
    struct Case {
        std::size_t count;
        std::size_t choice;
        std::size_t first;
        std::size_t end;
    };
    // With 18 rows fitting, the first one shown is the choice less 9, held between 0 and the count
    // less 18. Choice 50 of 101 gives rows 41 up to but not including 59. Choice 100 would begin
    // at 91, but is held at 83 so that the view stays full. A list of 3 is shown whole.
    const Case cases[] = {
        {3, 2, 0, 3},     {18, 17, 0, 18},   {101, 0, 0, 18},     {101, 9, 0, 18},
        {101, 10, 1, 19}, {101, 50, 41, 59}, {101, 100, 83, 101}, {101, 91, 82, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        const RowRange range = circuitListInView(c.count, c.choice, 18);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.end, c.end);
    }
}

TEST(ReadCircuitList, EachRowFromItsCircuitAndItsOwnTableOnly)
{
    const TestFolder folder(false);
    Circuit home = builtInCircuit();
    Circuit oval;
    oval.name = "Long Oval";
    oval.columns = 95;
    oval.rows = 24;
    oval.highScoreFile = highScoreFileFor("long_oval");
    // The copy brings the oval's table name along and needs its own, or it would show the oval's
    // damaged table. No table is written for it, which makes it the circuit without a lap.
    Circuit box = oval;
    box.name = "Little Box";
    box.highScoreFile = highScoreFileFor("little_box");
    box.authorMs = 30000;
    // The most points are the best lap: 61000 stands for 39 s, 58000 for 42 s.
    writeFile(home.highScoreFile, "61000\n58000\n");
    // The first line is a valid score, yet the bad second line spoils the whole table, so 61000
    // must not turn up as this circuit's best.
    writeFile(oval.highScoreFile, "61000\nnot a lap\n");

    const std::vector<CircuitListRow> rows = readCircuitList({home, oval, box});
    ASSERT_EQ(rows.size(), 3u);
    // The built-in circuit's size is its picture's: its widest row by its rows.
    EXPECT_EQ(rows[0].name, builtInCircuitName);
    EXPECT_EQ(rows[0].columns, trackFirstRowLength);
    EXPECT_EQ(rows[0].rows, trackRowCount);
    EXPECT_EQ(rows[0].best.bestPoints, 61000);
    EXPECT_EQ(rows[0].authorMs, builtInAuthorMs);
    // A damaged table blanks its own best only.
    EXPECT_EQ(rows[1].columns, 95u);
    EXPECT_EQ(rows[1].best.bestPoints, std::nullopt);
    EXPECT_FALSE(rows[1].best.problem.empty());
    // A missing table and a damaged one both leave the best empty; only the problem text tells
    // them apart, and here it has to stay empty.
    EXPECT_EQ(rows[2].best.bestPoints, std::nullopt);
    EXPECT_TRUE(rows[2].best.problem.empty());
    EXPECT_EQ(rows[2].authorMs, 30000u);
}

// Tab opens the list over a running race and holds it; while it shows it takes the commands that
// would change the race under it, and leaves the game's others to the game.
TEST(CircuitList, TakesItsCommandsWhileItShowsAndHoldsOnlyARaceItPaused)
{
    const TestFolder folder(false);
    Circuits circuits;
    circuits.add(builtInCircuit());
    // The same circuit twice is enough, since the list tells its entries apart by index.
    circuits.add(builtInCircuit());
    RacePause pause;
    CircuitList list;
    const sf::Time at = sf::seconds(5);
    // A closed list must leave even these commands to the game, or confirm and pause would stop
    // working during a race.
    for (const Command command : {Command::up, Command::confirm, Command::back, Command::pause})
        EXPECT_FALSE(list.handleCommand(command, circuits, pause, at, true).taken) << "closed";
    ASSERT_TRUE(list.handleCommand(Command::circuitList, circuits, pause, at, true).taken);
    EXPECT_TRUE(list.isShown());
    EXPECT_TRUE(pause.isPaused());
    EXPECT_EQ(list.rows().size(), 2u);

    struct Case {
        Command command;
        bool taken;
        std::size_t choice;
    };
    // The steps run on one list, so each expected choice builds on the one before. Two circuits
    // take the choices 0 and 1, and choice 2 is the first key line. New race, next circuit and
    // pause are taken without any effect.
    const Case cases[] = {
        // Down past the last circuit chooses the first line of the keys.
        {Command::down, true, 1},    {Command::down, true, 2},        {Command::up, true, 1},
        {Command::newRace, true, 1}, {Command::nextCircuit, true, 1}, {Command::pause, true, 1},
        {Command::music, false, 1},  {Command::fullscreen, false, 1}, {Command::ghost, false, 1},
        {Command::up, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.command));
        const CircuitList::Outcome outcome = list.handleCommand(c.command, circuits, pause, at, true);
        EXPECT_EQ(outcome.taken, c.taken);
        EXPECT_EQ(outcome.raceOn, std::nullopt);
        EXPECT_EQ(list.choice(), c.choice);
        EXPECT_TRUE(list.isShown());
        EXPECT_TRUE(pause.isPaused());
    }
    list.handleCommand(Command::down, circuits, pause, at, true);
    // The answer names the circuit by its index; starting the race is left to the caller. The list
    // stays open here, as the next command shows: a closed list would not take back.
    EXPECT_EQ(list.handleCommand(Command::confirm, circuits, pause, at, true).raceOn, 1u);

    // Esc goes back to the race, which goes on; a race paused before stays paused.
    ASSERT_TRUE(list.handleCommand(Command::back, circuits, pause, at, true).taken);
    EXPECT_FALSE(list.isShown());
    EXPECT_FALSE(pause.isPaused());
    // This time the pause is made before the list opens. The list has to remember that it was not
    // the one that paused, or closing it would set the race going.
    pause.toggle(at, true);
    list.handleCommand(Command::circuitList, circuits, pause, at, true);
    list.handleCommand(Command::circuitList, circuits, pause, at, true);
    EXPECT_FALSE(list.isShown());
    EXPECT_TRUE(pause.isPaused());

    // A finished race has nothing to pause.
    RacePause finished;
    CircuitList overTheEnd;
    overTheEnd.handleCommand(Command::circuitList, circuits, finished, at, false);
    EXPECT_TRUE(overTheEnd.isShown());
    EXPECT_FALSE(finished.isPaused());
}

// The foot names the keys as bound: with the keys as the game comes, the lines it has always shown.
TEST(CircuitListKeys, NameTheKeysAsBoundAndTheChosenLineSaysWhatEnterDoes)
{
    // The order of these lines is the order in which the list steps through them, and the indexes
    // used further down count along it.
    const std::vector<std::string> asTheGameComes = {
        "Up: accelerate; in this list, the circuit above",
        "Down: brake, then reverse; in this list, the one below",
        "Left/Right: steer",
        "R: new race",
        "Enter: race again once the race is over; here, race the chosen circuit",
        "M: music on or off",
        "P/Esc: pause and go on; Esc here: back to the race",
        "F11: fullscreen or window",
        "C: the next circuit",
        "G: your ghost, the driver's ghost or none",
        "Tab: this list; Tab again: back to the race",
        "Put every key back as the game comes",
    };
    const auto texts = [](const KeyBindings& keys) {
        std::vector<std::string> lines;
        for (const KeyLine& line : gameKeyLines(keys))
            lines.push_back(line.text);
        return lines;
    };
    EXPECT_EQ(texts(defaultKeyBindings()), asTheGameComes);

    KeyBindings own = defaultKeyBindings();
    // Each call returns a new set of bindings, so the result is stored back before the next key is
    // bound. None of these keys is in use by default, so nothing gets swapped.
    for (const auto& [action, key] : {std::pair{Action::accelerate, sf::Keyboard::W},
                                      {Action::left, sf::Keyboard::A},
                                      {Action::right, sf::Keyboard::D},
                                      {Action::pause, sf::Keyboard::Space},
                                      {Action::list, sf::Keyboard::LShift}})
        own = withKeyBound(own, action, key);
    const std::vector<KeyLine> lines = gameKeyLines(own);
    EXPECT_EQ(lines[0].text, "W: accelerate; in this list, the circuit above");
    EXPECT_EQ(lines[2].text, "A/D: steer");
    // Only the P of this line belongs to an action; Esc stays in the text whatever key pause is
    // given.
    EXPECT_EQ(lines[6].text, "Space/Esc: pause and go on; Esc here: back to the race");
    EXPECT_EQ(lines[10].text, "LShift: this list; LShift again: back to the race");

    EXPECT_EQ(keyLineShown(lines[3], false, std::nullopt), "R: new race");
    EXPECT_EQ(keyLineShown(lines[3], true, std::nullopt), "> R: new race   (Enter: bind anew)");
    // The last line has no key to bind, so its hint offers Enter alone.
    EXPECT_EQ(keyLineShown(lines[11], true, std::nullopt), "> Put every key back as the game comes   (Enter)");
    // During the wait the prompt replaces the whole line and names the one action whose key is
    // due, since the steering line has two.
    EXPECT_EQ(keyLineShown(lines[2], true, Action::right), "> Press the new key for right; Esc: cancel");
}

// Enter on a key line waits for its keys: each press binds the next of its actions, a key another
// action had swaps with it, Esc cancels the whole line, and a key SFML has no name for is passed over.
TEST(CircuitListKeys, EnterOnAKeyLineBindsTheKeysPressedNextOrPutsThemAllBack)
{
    const TestFolder folder(false);
    Circuits circuits;
    circuits.add(builtInCircuit());
    RacePause pause;
    const sf::Time at = sf::seconds(5);
    const KeyBindings defaults = defaultKeyBindings();
    using Key = sf::Keyboard::Key;
    struct Case {
        const char* name;
        std::size_t keyLine;
        std::vector<Key> pressed;
        std::optional<KeyBindings> bound;
    };
    // The key line numbers are indexes into the lines of gameKeyLines: 0 is accelerate, 2
    // steering, 3 new race and 5 music. An empty result stands for a cancelled line, where not
    // even the first of two keys is kept.
    const Case cases[] = {
        {"one key", 0, {Key::W}, withKeyBound(defaults, Action::accelerate, Key::W)},
        {"a key another action has", 5, {Key::G}, withKeyBound(defaults, Action::music, Key::G)},
        {"both keys of the steering line",
         2,
         {Key::A, Key::D},
         withKeyBound(withKeyBound(defaults, Action::left, Key::A), Action::right, Key::D)},
        {"a key without a name, then one", 3, {Key::Unknown, Key::N}, withKeyBound(defaults, Action::newRace, Key::N)},
        {"cancelled", 0, {Key::Escape}, std::nullopt},
        {"cancelled after the first of two", 2, {Key::A, Key::Escape}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CircuitList list;
        list.handleCommand(Command::circuitList, circuits, pause, at, true);
        // One circuit takes choice 0, so key line n is choice 1 + n and needs n + 1 steps down.
        for (std::size_t i = 0; i <= c.keyLine; ++i)
            list.handleCommand(Command::down, circuits, pause, at, true);
        ASSERT_EQ(list.choice(), 1 + c.keyLine);
        const CircuitList::Outcome enter = list.handleCommand(Command::confirm, circuits, pause, at, true);
        EXPECT_TRUE(enter.taken);
        EXPECT_EQ(enter.raceOn, std::nullopt);
        ASSERT_TRUE(list.isWaitingForKey());
        // While it waits, the list's own commands do nothing; the game's others are the game's.
        EXPECT_TRUE(list.handleCommand(Command::down, circuits, pause, at, true).taken);
        EXPECT_FALSE(list.handleCommand(Command::music, circuits, pause, at, true).taken);
        EXPECT_EQ(list.choice(), 1 + c.keyLine);
        std::optional<KeyBindings> bound;
        for (const Key key : c.pressed) {
            ASSERT_TRUE(list.isWaitingForKey());
            // Only the answer to the last press is compared. After A and D it has to hold both new
            // keys at once.
            bound = list.takeKey(key, defaults);
        }
        EXPECT_EQ(bound, c.bound);
        EXPECT_FALSE(list.isWaitingForKey());
        EXPECT_TRUE(list.isShown());
    }

    // Esc as a command cancels too, and leaves the list open; the last line puts every key back.
    CircuitList list;
    list.handleCommand(Command::circuitList, circuits, pause, at, true);
    list.handleCommand(Command::down, circuits, pause, at, true);
    list.handleCommand(Command::confirm, circuits, pause, at, true);
    EXPECT_TRUE(list.handleCommand(Command::back, circuits, pause, at, true).taken);
    EXPECT_FALSE(list.isWaitingForKey());
    EXPECT_TRUE(list.isShown());
    // One circuit and twelve key lines make 13 entries; twenty steps are more than enough, as the
    // choice stops at the last one.
    for (int i = 0; i < 20; ++i)
        list.handleCommand(Command::down, circuits, pause, at, true);
    const CircuitList::Outcome putBack = list.handleCommand(Command::confirm, circuits, pause, at, true);
    EXPECT_TRUE(putBack.taken);
    EXPECT_TRUE(putBack.keysPutBack);
    EXPECT_FALSE(list.isWaitingForKey());
}

} // namespace
