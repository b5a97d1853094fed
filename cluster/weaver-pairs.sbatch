#!/usr/bin/env bash
# One task of a job array that orders the pairs of one series or of a whole collection: line
# i + 1 of the task table holds task i's range of pairs ("K-L"), a tab, and the series folder.
# The task runs `weaver --pairs K-L` there, which leaves the part file
# "SequenceMap.dat.part-K-L" beside the maps. submit.sh writes the table and submits the array;
# to order task i's range again:
#
#   sbatch --array=i weaver-pairs.sbatch TABLE [weaver options]
#
#SBATCH --job-name=weaver-pairs
#SBATCH --output=weaver-pairs-%A_%a.out
#SBATCH --cpus-per-task=1
set -euo pipefail

if [ $# -lt 1 ] || [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  echo "usage: sbatch --array=0-(N-1) weaver-pairs.sbatch TABLE [weaver options]" >&2
  exit 2
fi
table="$1"
shift
line="$(sed -n "$((SLURM_ARRAY_TASK_ID + 1))p" "$table")"
if [ -z "$line" ]; then
  echo "The task table $table has no line for task $SLURM_ARRAY_TASK_ID." >&2
  exit 2
fi
range="${line%%$'\t'*}"
folder="${line#*$'\t'}"
echo "task $SLURM_ARRAY_TASK_ID: pairs $range of $folder on $(hostname)"
exec "${WEAVER:-weaver}" --pairs "$range" --threads "${SLURM_CPUS_PER_TASK:-1}" "$@" \
  "$folder" < /dev/null
