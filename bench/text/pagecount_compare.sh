#!/usr/bin/env bash
# By hand, not a test: page counts of the same documents as textconv lays them out and as
# LibreOffice Writer does (soffice --convert-to pdf, then pdfinfo). Prints one row a document and
# the difference; counts should agree within one page in twenty. Skips when soffice is absent.
#   bench/text/pagecount_compare.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
textconv=$build/tools/textconv
for tool in soffice pdfinfo python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 0
  fi
done
[ -x "$textconv" ] || { echo "no $textconv: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$(dirname "$0")/pagecount_docs.py" "$work"
mkdir -p "$work/writer" "$work/ours"
# A profile of its own, so a running office or the user's settings do not change the result.
HOME=$work soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf \
  --outdir "$work/writer" "$work"/*.rtf >/dev/null 2>&1
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
printf '%-16s %6s %6s %6s\n' document ours writer diff
for rtf in "$work"/*.rtf; do
  name=$(basename "$rtf" .rtf)
  "$textconv" "$rtf" "$work/ours/$name.pdf" 2>/dev/null
  ours=$(pages "$work/ours/$name.pdf")
  writer=$(pages "$work/writer/$name.pdf")
  printf '%-16s %6s %6s %6s\n' "$name" "$ours" "$writer" "$((ours - writer))"
done
