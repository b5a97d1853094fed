#!/usr/bin/env bash
# Checks the script of reel's story page (reel/page/): eslint with the committed
# reel/page/.eslintrc.json, then the unit tests of its pure helpers under node's own test runner.
# Debian's eslint and nodejs (scripts/install_deps.sh) are enough; both take a second or two.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# Debian's eslint finds its modules in Debian's node folder, which a node from elsewhere does
# not search by itself. The unix format needs no colouring module, which Debian only recommends.
NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" eslint --format unix reel/page
if ! report="$(node --test reel/page/story_core_test.js 2>&1)"; then
    echo "$report"
    exit 1
fi
echo "The page's script passes eslint and its tests."
