#!/usr/bin/env bash
# The Windows programs are linked statically: each imports only DLLs that every Windows
# installation has, so that the program runs from its folder alone.
# usage: imports.sh OBJDUMP PROGRAM...
set -euo pipefail
objdump=$1
shift
# The system's own DLLs; msvcrt is the C runtime that ships with Windows itself.
allowed='^(kernel32|user32|gdi32|winmm|shell32|advapi32|ole32|comdlg32|msvcrt|ntdll|ws2_32|bcrypt|imm32|version)\.dll$'
status=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  [ -n "$dlls" ] || { echo "FAILED: $program imports nothing, or objdump could not read it" >&2; status=1; }
  for dll in $dlls; do
    if ! [[ "$dll" =~ $allowed ]]; then
      echo "FAILED: $(basename "$program") imports $dll, which is no system DLL" >&2
      status=1
    fi
  done
  echo "$(basename "$program"): $(echo $dlls)"
done
exit "$status"
