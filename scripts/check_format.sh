#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the repository is not as clang-format writes it
# with the committed .clang-format. Run `git ls-files '*.cpp' '*.h' | xargs clang-format -i`
# to format them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
unformatted=()
while IFS= read -r file; do
    if ! clang-format --dry-run --Werror "$file" > /dev/null 2>&1; then
        unformatted+=("$file")
    fi
done < <(git ls-files '*.cpp' '*.h')
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted by clang-format: ${unformatted[*]}"
    exit 1
fi
echo "All C++ files are formatted."
