#!/usr/bin/env bash
# Fails when the program's executable exports a C++ symbol, or when a plug-in needs a C++ symbol that
# none of the libraries it links defines: such a symbol could only come from the program itself.
# Usage: CheckPluginLinks.sh <program> <plug-in>...
set -euo pipefail
program="$1"
shift

defined() { nm -D --defined-only "$@" 2>/dev/null | awk '{ print $3 }' | sed 's/@.*//' | grep '^_Z' | sort -u; }

exported="$(defined "$program" || true)"
if [ -n "$exported" ]; then
  echo "$program exports $(wc -l <<<"$exported") C++ symbols, among them:"
  head -n 10 <<<"$exported"
  exit 1
fi

status=0
for plugin in "$@"; do
  mapfile -t libraries < <(ldd "$plugin" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }')
  needed="$(nm -D --undefined-only "$plugin" | awk '{ print $2 }' | sed 's/@.*//' | grep '^_Z' | sort -u || true)"
  unresolved="$(comm -23 <(printf '%s\n' "$needed") <(defined "${libraries[@]}") | sed '/^$/d')"
  if [ -n "$unresolved" ]; then
    echo "$(basename "$plugin") needs $(wc -l <<<"$unresolved") symbols that no library it links defines, among them:"
    head -n 10 <<<"$unresolved" | c++filt
    status=1
  else
    echo "$(basename "$plugin"): every symbol it needs comes from the libraries it links"
  fi
done
exit "$status"
