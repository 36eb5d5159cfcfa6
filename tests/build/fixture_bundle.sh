# Sourced by the measuring tools' tests: the shipped content with block 1
# replaced by a fixture level, compiled into "$work/bundle" (work, a scratch
# folder removed at exit). Ends the test when the compiler refuses it.
#   fixture_bundle TEST_NAME CONTENTC FIXTURE_LEVEL
fixture_bundle() {
  local name=$1 contentc=$2 level=$3
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$here/content" "$work/content"
  rm "$work"/content/levels/01-*.level
  cp "$here/tests/data/measure_hidden/$level" "$work/content/levels/$level"
  "$contentc" bundle "$work/content" "$work/bundle" >"$work/contentc.txt" 2>&1 || {
    cat "$work/contentc.txt"
    echo "$name: the fixture's bundle was refused"
    exit 1
  }
}
