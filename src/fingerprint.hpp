#pragma once

#include <string>
#include <string_view>

namespace tolvenkix {

// A short, stable name for a piece of text (FNV-1a, 64 bits, as 16 lower-case hex digits): a file
// made for one circuit names the circuit by it, so one made for another or a changed circuit is
// told apart. Not a secret and not proof against tampering, only against mix-ups.
[[nodiscard]] std::string fingerprint(std::string_view text);

} // namespace tolvenkix
