#!/usr/bin/env bash
# Checks that every #include "<library>/..." in src/ points down the layer order (or stays in
# its own library). The order is read from the diagram under "## Layers" in
# docs/architecture.md, so the document and the check cannot disagree. The Qt back ends in
# src/platform/qt sit beside the platform interfaces and may include only those.
# Prints each include that points up and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

doc=docs/architecture.md
# The first line of the Layers section's diagram: "platform (interfaces) <- support <- ...".
order_line=$(awk '/^## Layers/ {in_layers = 1} in_layers && / <- / {print; exit}' "$doc")
if [ -z "$order_line" ]; then
  echo "check-layers: no layer order found under '## Layers' in $doc" >&2
  exit 2
fi
# "platform (interfaces) <- support <- spell" -> "platform support spell"
read -r -a layers <<<"$(sed -e 's/([^)]*)//g' -e 's/<-/ /g' <<<"$order_line")"

declare -A rank=()
for i in "${!layers[@]}"; do
  rank[${layers[$i]}]=$i
done
for dir in src/*/; do
  lib=$(basename "$dir")
  if [ -z "${rank[$lib]+set}" ]; then
    echo "check-layers: src/$lib is not in the layer order of $doc" >&2
    exit 2
  fi
done

failures=0
# Every include line of our own headers, as file:line:text.
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line_number=${rest%%:*}
  line=${rest#*:}
  [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z_]+)/ ]] || continue
  target=${BASH_REMATCH[1]}
  [ -n "${rank[$target]+set}" ] || continue  # not one of our libraries
  rel=${file#src/}
  lib=${rel%%/*}
  if [[ $rel == platform/qt/* ]] && [ "$target" != platform ]; then
    echo "$file:$line_number: the Qt back ends include only the platform interfaces: $line"
    failures=$((failures + 1))
  elif ((${rank[$target]} > ${rank[$lib]})); then
    echo "$file:$line_number: $lib includes $target, which lies above it: $line"
    failures=$((failures + 1))
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' src | sort)

if ((failures)); then
  echo "check-layers: $failures include(s) point up the layer order (${layers[*]})" >&2
  exit 1
fi
echo "check-layers: every include follows the layer order (${layers[*]})"
