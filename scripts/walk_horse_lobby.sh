#!/usr/bin/env bash
# The horse-racing walk: see walk_race_lobby.sh.
exec "$(dirname "$0")/walk_race_lobby.sh" horse "$@"
