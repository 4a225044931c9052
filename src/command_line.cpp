/*
 * Builds the texts that the command line prints and writes the complaint about an unknown option.
 * The usage is the shared piece: the full help begins with it and the complaint ends with it, so
 * an option described there shows up in both. The texts are returned as strings for the caller to
 * print; only the complaint writes to a stream, which the caller passes in.
 */
#include "command_line.hpp"

#include <ostream>

namespace tolvenkix {

std::string versionLine()
{
    // The first part is made a std::string so that + joins text; two plain literals cannot be
    // added. TOLVENKIX_VERSION is a macro that has to be defined when this is compiled.
    return std::string("tolvenkix ") + TOLVENKIX_VERSION;
}

// The compiler joins the adjacent literals into one string, so each line needs its own \n, and the
// descriptions are lined up by hand with spaces. The text ends with a newline, which both helpText
// and tellUnknownOption count on.
std::string usageText()
{
    // Each option the game takes, one line each; a new one gets its line here.
    return "Usage: tolvenkix [OPTION]\n"
           "With no option, the game opens its window and races in the current folder.\n"
           "  --check FILE...                 tell each circuit file's problems as FILE:LINE:COLUMN: message\n"
           "  --records                       print each circuit's best lap, its medal and the author's time\n"
           "  --drive [FILE] [--ghost GHOST]  drive the circuit in FILE with the game's driver, print its best lap\n"
           "  -h, --help                      print this help\n"
           "  --version                       print the version\n"
           "None of them opens a window or needs a display.\n";
}

// The usage already ends its last line, so the extra newline leaves an empty line before the
// description. Everything after it is fixed text: the key names do not follow the player's
// bindings, and the $XDG names are printed as they stand, not replaced by their values. A changed
// default key or file place therefore has to be changed here by hand too.
std::string helpText()
{
    return usageText() + "\n"
                         "Race the car |:=:> three laps against the clock round a circuit drawn in text.\n"
                         "\n"
                         "Keys:\n"
                         "  Up           accelerate; brake while rolling backwards\n"
                         "  Down         brake; reverse from a standstill\n"
                         "  Left, Right  steer\n"
                         "  R            start a new race, at any moment\n"
                         "  Enter or R   on the end screen: start a new race\n"
                         "  M            music off and on\n"
                         "  P or Esc     pause and go on; leaving the window pauses too\n"
                         "  F11          fullscreen and back\n"
                         "  C            the next circuit, on a new race\n"
                         "  G            the ghost car: yours (the driver's where you have none),\n"
                         "               the game's driver's, or none\n"
                         "  Tab          the list of the circuits with your best and medals; Tab or Esc: back\n"
                         "Close the window to quit. These are the keys as the game comes; the list of\n"
                         "Tab binds them anew (Enter on a key line, then the new key), settings.txt binds\n"
                         "them and a gamepad's buttons, and Esc always pauses and backs out.\n"
                         "\n"
                         "The game keeps high_scores.txt, ghost.txt and settings.txt in its folder, and\n"
                         "reads circuits drawn in text from its circuits/ folder. Installed, it runs in\n"
                         "$XDG_DATA_HOME/tolvenkix (by default ~/.local/share/tolvenkix) and keeps its\n"
                         "settings in $XDG_CONFIG_HOME/tolvenkix/settings.txt (by default in ~/.config).\n"
                         "For a circuit file without an author's time, the game's driver finds one in\n"
                         "the background; that time and the driver's lap, the ghost to chase where you\n"
                         "have none, are kept in found_times.txt and driver-ghost-*.txt, installed in\n"
                         "$XDG_CACHE_HOME/tolvenkix (by default ~/.cache/tolvenkix). The driver's laps of\n"
                         "the circuits that come with the game are in its driver_ghosts/ folder.\n"
                         "The rules, the circuit files and the settings are in tolvenkix(6).\n";
}

void tellUnknownOption(std::string_view option, std::ostream& errors)
{
    // The option is quoted as it was given, so an empty one still shows as ''. The flush sends the
    // text out at once, even if the stream is buffered. Nothing here ends the program; that is
    // left to the caller.
    errors << "tolvenkix: unknown option '" << option << "'\n" << usageText() << std::flush;
}

} // namespace tolvenkix
