#!/usr/bin/env bash
# What the systemd user timers do at a real installation, for the local
# default and faster: every minute each installation receives (the central
# its confirmations, closing offers past their deadline; a store its offers
# and corrections) and the central sends its reminders. One line a run in
# the log, with its details.
# timers.sh PROGRAM LOG CENTRAL [STORE...]
set -uo pipefail
programa=$1 log=$2
shift 2
central=$1
while true; do
  for pasta in "$@"; do
    echo "$(date '+%F %T') $pasta" >>"$log"
    (cd "$pasta" && "$programa" --troca receber --dir "$pasta") >>"$log" 2>&1
  done
  (cd "$central" && "$programa" --troca lembretes --dir "$central") >>"$log" 2>&1
  sleep 60
done
