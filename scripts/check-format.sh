#!/usr/bin/env bash
# Fails when a C or C++ file of the project is not as .clang-format states
# the style; `scripts/check-format.sh --fix` formats them in place.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "check-format: the files above differ from .clang-format's style; scripts/check-format.sh --fix mends them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files as .clang-format states"
