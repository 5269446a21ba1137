#!/usr/bin/env bash
# The Windows programs are linked statically: each imports only DLLs that every Windows
# installation has, so that the program runs from its folder alone. A program named with
# functions after a colon must import each of them (the window's SetCapture, say).
# usage: imports.sh OBJDUMP PROGRAM[:FUNCTION,...]...
set -euo pipefail
objdump=$1
shift
# The system's own DLLs; msvcrt is the C runtime that ships with Windows itself.
allowed='^(kernel32|user32|gdi32|winmm|shell32|advapi32|ole32|comdlg32|msvcrt|ntdll|ws2_32|bcrypt|imm32|version)\.dll$'
status=0
for argument in "$@"; do
  program=${argument%%:*}
  functions=
  [[ "$argument" == *:* ]] && functions=${argument#*:}
  table=$("$objdump" -p "$program")
  dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$table" | tr 'A-Z' 'a-z' | sort -u)
  [ -n "$dlls" ] || { echo "FAILED: $program imports nothing, or objdump could not read it" >&2; status=1; }
  for dll in $dlls; do
    if ! [[ "$dll" =~ $allowed ]]; then
      echo "FAILED: $(basename "$program") imports $dll, which is no system DLL" >&2
      status=1
    fi
  done
  for function in ${functions//,/ }; do
    if ! grep -qE "^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+$function\$" <<<"$table"; then
      echo "FAILED: $(basename "$program") does not import $function" >&2
      status=1
    fi
  done
  echo "$(basename "$program"): $(echo $dlls)${functions:+; imports $functions}"
done
exit "$status"
