#!/usr/bin/env bash
# Runs a command on a private Xvfb display with silent audio, so display tests can run in parallel.
set -euo pipefail
source "$(dirname "$0")/../tools/lib/script_setup.sh"

use_private_display
"$@"
