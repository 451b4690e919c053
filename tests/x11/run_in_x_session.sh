#!/bin/bash
# Runs a command in an X session of its own (Xvfb and openbox) and ends the session after
# it; the command's status is the script's. X_SESSION_SCREEN and X_SESSION_TCP pass on to
# start_x_session.
#
#   run_in_x_session.sh <command> [arguments...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
trap stop_x_session EXIT
start_x_session || exit 1
"$@"
