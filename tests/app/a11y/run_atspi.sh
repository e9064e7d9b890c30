#!/usr/bin/env bash
# Runs the window's accessibility check for one kind on a simulated adapter: a virtual X server,
# a private session bus and the accessibility bus on it, so that nothing of the machine's own
# desktop takes part. Usage: run_atspi.sh PROGRAM KIND [--dump]
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A home of its own: the adapter lock, settings and backups of parallel runs never meet.
export HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS
# Debian's Python, where python3-pyatspi is installed, whatever python3 comes first on the path.
exec timeout 90 xvfb-run -a -s "-screen 0 1280x1024x24" \
  dbus-run-session -- /usr/bin/python3 "$here/atspi_check.py" "$@"
