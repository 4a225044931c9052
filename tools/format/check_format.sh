#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it with the repo's
# .clang-format, and names the lines; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/../.."

files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(git ls-files -z -- '*.cpp' '*.hpp')
[ "${#files[@]}" -gt 0 ] || { echo "check_format: no C++ files tracked here" >&2; exit 1; }
# The house style is clang-format 14's; another version may lay out the same file otherwise.
formatter=$(command -v clang-format-14 || command -v clang-format) || {
    echo "check_format: clang-format is not installed" >&2
    exit 1
}
"$formatter" --dry-run -Werror "${files[@]}"
echo "check_format: ${#files[@]} files clean"
