#!/usr/bin/env bash
# Builds maploom and runs it on the bundled sample series: weaver writes "SequenceMap.dat",
# tally checks it, reel films it as the GIF the README shows (docs/sample.gif). The series is
# copied to demo/ so the bundled files stay as they are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install_deps.sh"
"$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release

rm -rf "$root/demo"
mkdir -p "$root/demo"
cp "$root"/sample/* "$root/demo/"
cd "$root/demo"
echo "== weaver on the sample series in $root/demo"
"$root/build/weaver/weaver" < /dev/null
if [ -x "$root/build/tally/tally" ]; then
  echo "== tally checks it"
  "$root/build/tally/tally" < /dev/null
fi
echo "== reel films the growth as docs/sample.gif"
"$root/build/reel/reel" sample.gif < /dev/null
cp sample.gif "$root/docs/sample.gif"
