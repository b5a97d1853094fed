#!/usr/bin/env bash
# Orders the pairs of one or more series on a Slurm cluster: one job array whose tasks each
# order a range of pairs of one series (weaver-pairs.sbatch), and for every series a join
# (weaver-join.sbatch) that starts when that series' tasks have all ended well and writes its
# "SequenceMap.dat", byte for byte what one weaver run writes.
#
#   submit.sh [--tasks N] FOLDER... [-- weaver options]
#   submit.sh [--tasks N] --list FILE [-- weaver options]     (one series folder a line)
#
# --tasks N cuts each series into N ranges of pairs (default: one task per pair). The series'
# maps and this table must lie on a file system every node sees. weaver is taken from PATH
# unless WEAVER names it; sbatch's own settings (partition, time) come from SBATCH_* variables.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

usage() {
  sed -n '7,8p' "${BASH_SOURCE[0]}" | sed 's/^#   /usage: /' >&2
  exit 2
}

tasks_per_series=0
folders=()
weaver_options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --tasks) [ $# -ge 2 ] || usage; tasks_per_series="$2"; shift 2 ;;
    --list)
      [ $# -ge 2 ] || usage
      while IFS= read -r folder || [ -n "$folder" ]; do
        [ -n "$folder" ] && folders+=("$folder")
      done < "$2"
      shift 2 ;;
    --) shift; weaver_options=("$@"); break ;;
    -*) usage ;;
    *) folders+=("$1"); shift ;;
  esac
done
[ ${#folders[@]} -gt 0 ] || usage
case "$tasks_per_series" in
  ''|*[!0-9]*) echo "--tasks wants a whole number: $tasks_per_series" >&2; exit 2 ;;
esac

# The maps weaver lists: "[map]*.bmp", letter case aside, directly in the folder.
pair_count() {
  local maps
  maps="$(find "$1" -mindepth 1 -maxdepth 1 ! -type d -iname '\[map\]*.bmp' | wc -l)"
  echo $((maps > 1 ? maps - 1 : 0))
}

declare -a first_task task_count lines
task=0
for i in "${!folders[@]}"; do
  if ! folder="$(cd "${folders[$i]}" 2> /dev/null && pwd)"; then
    echo "There is no series folder ${folders[$i]}." >&2
    exit 1
  fi
  folders[$i]="$folder"
  pairs="$(pair_count "$folder")"
  if [ "$pairs" -lt 1 ]; then
    echo "$folder holds fewer than two maps \"[map]*.bmp\": nothing to order." >&2
    exit 1
  fi
  if [ -n "$(find "$folder" -mindepth 1 -maxdepth 1 -name 'SequenceMap.dat.part-*' | head -n 1)" ]; then
    echo "$folder holds part files of an earlier run: join them (weaver --join) or remove them" \
      "(rm $folder/SequenceMap.dat.part-*) first." >&2
    exit 1
  fi
  ranges=$pairs
  if [ "$tasks_per_series" -gt 0 ] && [ "$tasks_per_series" -lt "$pairs" ]; then
    ranges=$tasks_per_series
  fi
  first_task[$i]=$task
  task_count[$i]=$ranges
  # Range r takes pairs r*P/R + 1 to (r+1)*P/R: shares that differ by at most one pair.
  for ((r = 0; r < ranges; r++)); do
    lines+=("$((r * pairs / ranges + 1))-$(((r + 1) * pairs / ranges))"$'\t'"$folder")
  done
  task=$((task + ranges))
done

largest="$(scontrol show config 2> /dev/null | sed -n 's/^MaxArraySize *= *//p')"
if [ -n "$largest" ] && [ "$task" -ge "$largest" ]; then
  echo "$task tasks are more than this cluster's job arrays take (MaxArraySize $largest):" \
    "give fewer with --tasks." >&2
  exit 1
fi

table="$PWD/weaver-tasks-$(date +%Y%m%d-%H%M%S)-$$.tsv"
printf '%s\n' "${lines[@]}" > "$table"
array="$(sbatch --parsable --array=0-$((task - 1)) "$here/weaver-pairs.sbatch" "$table" \
  ${weaver_options[@]+"${weaver_options[@]}"})"
array="${array%%;*}"
echo "Job array $array: $task tasks ordering pairs (task table $table)."
for i in "${!folders[@]}"; do
  after="afterok"
  for ((t = first_task[i]; t < first_task[i] + task_count[i]; t++)); do
    after+=":${array}_$t"
  done
  join="$(sbatch --parsable --dependency="$after" --kill-on-invalid-dep=yes \
    "$here/weaver-join.sbatch" "${folders[$i]}" ${weaver_options[@]+"${weaver_options[@]}"})"
  echo "Join $join: ${folders[$i]}/SequenceMap.dat after tasks" \
    "$((first_task[i]))-$((first_task[i] + task_count[i] - 1))."
done
options="${weaver_options[*]+ ${weaver_options[*]}}"
echo "Watch them with: squeue --me. A task that fails is ordered again, and its series joined, with:"
echo "  sbatch --array=TASK $here/weaver-pairs.sbatch $table$options"
echo "  sbatch $here/weaver-join.sbatch FOLDER$options"
