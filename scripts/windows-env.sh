# Sourced by the Windows scripts: where the cross-built dependencies and Wine live.
SERVO_WINDOWS_CACHE=${SERVO_WINDOWS_CACHE:-$HOME/.cache/servo-programmer}
# A Wine prefix of our own, quiet, and without the Mono and Gecko installers' prompts.
export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows/wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
