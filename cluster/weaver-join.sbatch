#!/usr/bin/env bash
# Joins the part files of one series into "SequenceMap.dat" (`weaver --join`), once the tasks
# that wrote them have ended well: submitted with --dependency=afterok on them.
#
#   sbatch weaver-join.sbatch FOLDER [weaver options]
#
#SBATCH --job-name=weaver-join
#SBATCH --output=weaver-join-%j.out
#SBATCH --cpus-per-task=1
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: sbatch weaver-join.sbatch FOLDER [weaver options]" >&2
  exit 2
fi
folder="$1"
shift
exec "${WEAVER:-weaver}" --join "$@" "$folder" < /dev/null
