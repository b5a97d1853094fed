#!/usr/bin/env bash
# Checks the script of reel's story page (reel/page/) with eslint and the committed
# reel/page/.eslintrc.json. Debian's eslint and nodejs (scripts/install_deps.sh) are enough; it
# takes a second or two.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# Debian's eslint finds its modules in Debian's node folder, which a node from elsewhere does
# not search by itself. The unix format needs no colouring module, which Debian only recommends.
NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" eslint --format unix reel/page
echo "The page's script passes eslint."
