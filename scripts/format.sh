#!/usr/bin/env bash
# Formats the tree's C and C++ sources with clang-format and the top-level .clang-format.
# Usage: scripts/format.sh           formats every tracked source in place
#        scripts/format.sh --check   changes nothing; lists the lines that are not formatted and
#                                    exits with 1 when there are any
# With QV_FORMAT_BASE set to a commit, --check looks only at the lines changed since that commit
# (committed, staged or not, in tracked files); when the commit is not in the checkout it checks every line.
# Files that match a pattern of .clang-format-ignore are left out. QV_FORMAT_JOBS sets the number
# of clang-format processes (the cores by default); CLANG_FORMAT names the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export LC_ALL=C

mode=format
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  -h|--help) sed -n '2,9p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "unknown argument: $1 (--check, or nothing to format in place)" >&2; exit 2 ;;
esac

# The layout follows the version of clang-format that Debian 12 ships (scripts/setup-deps.sh).
format="${CLANG_FORMAT:-}"
if [ -z "$format" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null; then format="$candidate"; break; fi
  done
fi
if [ -z "$format" ] || ! command -v "$format" >/dev/null; then
  echo "clang-format not found: scripts/setup-deps.sh installs it (Debian package clang-format)" >&2
  exit 2
fi
version="$("$format" --version | sed -n 's/.*version \([0-9][0-9]*\)\..*/\1/p')"
if [ "$version" != 14 ]; then
  echo "note: $format is version ${version:-unknown}; the tree is laid out by clang-format 14" >&2
fi
jobs="${QV_FORMAT_JOBS:-$(nproc)}"

# The tracked C and C++ sources, or every such file below the source folders outside a checkout.
list_sources() {
  local exts=(c cc cpp cxx h hh hpp hxx)
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    local specs=()
    for e in "${exts[@]}"; do specs+=("*.$e"); done
    git ls-files -z -- "${specs[@]}" | tr '\0' '\n'
  else
    local names=()
    for e in "${exts[@]}"; do names+=(-o -name "*.$e"); done
    find Common bench fuzz include source tests -type f \( "${names[@]:1}" \) 2>/dev/null | sed 's|^\./||'
  fi
}

ignored=()
if [ -f .clang-format-ignore ]; then
  while IFS= read -r pattern || [ -n "$pattern" ]; do
    pattern="${pattern%%#*}"
    pattern="$(echo "$pattern" | sed 's/[[:space:]]*$//')"
    [ -n "$pattern" ] && ignored+=("$pattern")
  done < .clang-format-ignore
fi

files=()
while IFS= read -r f; do
  [ -f "$f" ] || continue
  keep=1
  for pattern in "${ignored[@]}"; do
    # shellcheck disable=SC2053
    if [[ "$f" == $pattern ]]; then keep=0; break; fi
  done
  [ "$keep" = 1 ] && files+=("$f")
done < <(list_sources | sort -u)

if [ "$mode" = format ]; then
  [ ${#files[@]} -eq 0 ] && exit 0
  printf '%s\0' "${files[@]}" | xargs -0 -n 20 -P "$jobs" "$format" --style=file -i
  exit 0
fi

# --check: each file with the lines to look at, "file" alone for all of its lines.
targets=()
base="${QV_FORMAT_BASE:-}"
if [ -n "$base" ] && git rev-parse -q --verify "$base^{commit}" >/dev/null 2>&1; then
  # Hunk heads of a diff without context: "@@ -a,b +start,count @@"; count 0 is a deletion.
  current=""
  ranges=""
  flush() {
    if [ -n "$current" ] && [ -n "$ranges" ]; then
      targets+=("$current$ranges")
    fi
  }
  while IFS= read -r line; do
    case "$line" in
      "+++ b/"*) flush; current="${line#+++ b/}"; ranges="" ;;
      "+++ "*) flush; current=""; ranges="" ;;
      "@@ "*)
        span="$(echo "$line" | sed -n 's/^@@ -[0-9,]* +\([0-9,]*\) @@.*/\1/p')"
        start="${span%%,*}"
        count=1
        [ "$span" != "$start" ] && count="${span#*,}"
        if [ "$count" -gt 0 ]; then ranges="$ranges --lines=$start:$((start + count - 1))"; fi
        ;;
    esac
  done < <(git diff -U0 --no-color --no-ext-diff --diff-filter=d "$base" -- "${files[@]}")
  flush
  echo "checking the lines changed since $base in ${#targets[@]} files"
else
  [ -n "$base" ] && echo "note: $base is not a commit of this checkout; checking every line" >&2
  targets=("${files[@]}")
  echo "checking every line of ${#targets[@]} files"
fi
[ ${#targets[@]} -eq 0 ] && exit 0

# clang-format --dry-run reports each place it would change as "file:line:col: warning: ...", with
# the line below it; only those heads are kept, a line at a time, so that the processes' reports
# do not mix. Whole files go many to a process, files with changed lines one to a process.
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
whole=()
partial=()
for t in "${targets[@]}"; do
  case "$t" in
    *" --lines="*) partial+=("$t") ;;
    *) whole+=("$t") ;;
  esac
done
failed=0
if [ ${#whole[@]} -gt 0 ]; then
  printf '%s\0' "${whole[@]}" |
    xargs -0 -n 20 -P "$jobs" bash -c 'set -o pipefail; "$0" --style=file --dry-run --ferror-limit=0 "$@" 2>&1 >/dev/null |
      { grep --line-buffered -E "^[^ ]+:[0-9]+:[0-9]+: (warning|error)" || true; }' "$format" >> "$report" || failed=1
fi
if [ ${#partial[@]} -gt 0 ]; then
  printf '%s\n' "${partial[@]}" |
    xargs -d '\n' -n 1 -P "$jobs" bash -c 'set -o pipefail; "$0" --style=file --dry-run --ferror-limit=0 $1 2>&1 >/dev/null |
      { grep --line-buffered -E "^[^ ]+:[0-9]+:[0-9]+: (warning|error)" || true; }' "$format" >> "$report" || failed=1
fi
if [ "$failed" = 1 ] || grep -q ': error' "$report"; then
  grep ': error' "$report" >&2 || true
  echo "clang-format failed" >&2
  exit 2
fi
places="$(grep -c ': warning: code should be clang-formatted' "$report" || true)"
if [ "$places" -gt 0 ]; then
  sed 's/: warning: code should be clang-formatted.*$//' "$report" | sort -t: -k1,1 -k2,2n -k3,3n -u
  echo "$places places are not formatted; scripts/format.sh formats them" >&2
  exit 1
fi
echo "formatted"
