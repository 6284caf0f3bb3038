#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as the repository's .clang-format says.
# Prints each file clang-format would change and exits 1 when there is any; changes nothing.
# Generated sources (protobuf) live in the build folder and are not tracked, so nothing is excluded.
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "check_format: $CLANG_FORMAT not found (./run setup installs it)" >&2
  exit 2
fi

checked=$(git ls-files '*.h' '*.cpp' | wc -l)
# One clang-format per file, several at a time; each offender is one short line, so lines never mix.
offending=$(git ls-files -z '*.h' '*.cpp' |
  xargs -0 -n 1 -P 6 sh -c '"$0" --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' "$CLANG_FORMAT" |
  sort)
if [ -n "$offending" ]; then
  echo "$offending"
  echo "check_format: $(echo "$offending" | wc -l) of $checked files are not formatted" \
    "(clang-format -i FILE fixes one)" >&2
  exit 1
fi
echo "format OK: $checked files"
