#!/usr/bin/env bash
# The README's and docs/'s links lead somewhere: every relative link names a
# file that is there and, with a #part, a heading of that page; and every
# page of docs/ is linked from the README, so that none is out of reach.
#
#   docs_links.sh [SOURCE_DIR]
set -u
src=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$src" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The anchors a page's headings give: lower case, spaces as hyphens, other
# marks dropped (as a Markdown viewer makes them).
anchors() {
  sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | tr 'A-Z' 'a-z' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

for page in README.md docs/*.md; do
  dir=$(dirname "$page")
  # Links outside code spans: "](target)".
  while read -r link; do
    case $link in http://* | https://* | mailto:*) continue ;; esac
    path=${link%%#*}
    anchor=
    [ "$path" != "$link" ] && anchor=${link#*#}
    target=$page
    [ -n "$path" ] && target=$dir/$path
    if [ ! -e "$target" ]; then
      fail "$page links to $link: no such file"
    elif [ -n "$anchor" ] && ! anchors "$target" | grep -qxF "$anchor"; then
      fail "$page links to $link: $target has no heading that gives #$anchor"
    fi
  done < <(sed 's/`[^`]*`//g' "$page" | grep -o '](\([^)]*\))' | sed 's/^](\(.*\))$/\1/')
done

for doc in docs/*.md; do
  grep -qF "]($doc" README.md || fail "$doc is not linked from the README"
done
[ "$failed" = 0 ] && echo "every link of the README and docs/ leads somewhere"
exit "$failed"
