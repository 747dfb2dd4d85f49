#!/usr/bin/env bash
# Fails on a file name that breaks the naming rule of docs/ARCHITECTURE.md: in the source folders,
# tests/ and bench/, a file is named in snake case (lower case, words joined by "_"), except that a
# form's or control's files carry its name as the program has always spelt it, a part of one
# adding its topic in lower case (frmMain.h, frmMainkeys.cpp, wGrid2.cpp). The check sees letter
# case and separators only: words run together ("windowhelpers") are for the reviewer to catch.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=(app base bench cd cdinput controls docs engine loops mainwindow platform player program
  soundfile tests trace waveview)
named='frmMain|frmTrim|frmScrollTime|frmOptions|frmAbout|frmHint|frmSENTRIX|messageForm|messages2'
named+='|recordForm|mp3form|makeLoopPoints|Vostrel|wGrid2|MMControl'

offending=$(git ls-files --cached --others --exclude-standard -- "${folders[@]}" |
  grep -v -e '^docs/manual/' -e '\.md$' |
  awk -F/ '$NF != "CMakeLists.txt" && $NF !~ /^\./' |
  while IFS= read -r path; do
    stem=${path##*/}
    stem=${stem%%.*}
    if [[ ! $stem =~ ^[a-z0-9]+(_[a-z0-9]+)*$ && ! $stem =~ ^($named)[a-z0-9]*$ ]]; then
      printf '%s\n' "$path"
    fi
  done)
if [ -n "$offending" ]; then
  printf 'These file names are not in snake case (nor a form'"'"'s or control'"'"'s name):\n%s\n' \
    "$offending" >&2
  exit 1
fi
