#!/usr/bin/env bash
# Orders series on a real Slurm cluster of one node started on this machine: munged, slurmctld
# and slurmd run from a temporary folder with their own key, configuration and ports, so they
# touch nothing of the machine's. cluster/submit.sh submits the job arrays of the sample series
# and of a 38-map MapBiomas series (when /work/shared is there); every joined "SequenceMap.dat"
# must equal a plain weaver run byte for byte. Then a map is taken away from one task, which
# fails; the join refuses the missing pairs, and ordering that task's range again completes it.
#
#   scripts/slurm_test.sh [BUILD_DIR]
#
# Skips, saying why, where Slurm cannot start (not root, daemons missing or failing). Always
# stops the daemons it started.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
export WEAVER="$build/weaver/weaver"
shared="${MAPLOOM_SHARED:-/work/shared}"
started=$SECONDS

skip() {
  echo "SKIPPED: the Slurm test: $*"
  exit 0
}
fail() {
  echo "FAILED: the Slurm test: $*"
  exit 1
}

[ "$(id -u)" -eq 0 ] || skip "starting munged, slurmctld and slurmd needs root"
for program in munged slurmctld slurmd sbatch squeue scontrol; do
  command -v "$program" > /dev/null || skip "$program is not installed (scripts/install_deps.sh)"
done
[ -x "$WEAVER" ] || fail "no weaver in $build"

work="$(mktemp -d /tmp/maploom-slurm.XXXXXX)"
daemons=()
stop_daemons() {
  # Jobs first, so that no job step outlives its slurmd; then the daemons, newest first.
  if [ ${#daemons[@]} -gt 0 ] && scontrol ping > /dev/null 2>&1; then
    scancel --full "$(squeue -h -o %i | tr '\n' ' ')" > /dev/null 2>&1 || true
    for _ in $(seq 50); do
      [ -z "$(squeue -h -o %i 2> /dev/null)" ] && break
      sleep 0.2
    done
  fi
  for ((i = ${#daemons[@]} - 1; i >= 0; i--)); do
    kill "${daemons[$i]}" 2> /dev/null || true
    wait "${daemons[$i]}" 2> /dev/null || true
  done
  rm -rf "$work"
}
trap stop_daemons EXIT
trap "exit 1" INT TERM HUP

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# munge: a key of our own and a socket in the work folder.
dd if=/dev/urandom of="$work/munge.key" bs=1024 count=1 status=none
chmod 600 "$work/munge.key"
munged --foreground --force --key-file="$work/munge.key" --socket="$work/munge.socket" \
  --pid-file="$work/munged.pid" --log-file="$work/munged.log" --seed-file="$work/munged.seed" \
  > /dev/null 2>&1 &
daemons+=($!)

host="$(hostname -s)"
# The tasks of the test are short and mostly wait for their start: the node offers four slots
# per core, so that they do not queue behind each other.
cpus=$(($(nproc) * 4))
mkdir -p "$work/state" "$work/spool" "$work/jobs"
export SLURM_CONF="$work/slurm.conf"
cat > "$SLURM_CONF" << CONF
ClusterName=maploomtest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge.socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
MpiDefault=none
MailProg=/bin/true
ReturnToService=2
SlurmdParameters=config_overrides
MinJobAge=600
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=maploom Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
for _ in $(seq 50); do
  [ -S "$work/munge.socket" ] && break
  sleep 0.1
done
[ -S "$work/munge.socket" ] || skip "munged does not start: $(tail -n 3 "$work/munged.log" 2>&1)"
slurmctld -D -i > /dev/null 2>&1 &
daemons+=($!)
slurmd -D > /dev/null 2>&1 &
daemons+=($!)
ready=""
for _ in $(seq 100); do
  if sinfo -h -o %T 2> /dev/null | grep -qx idle; then
    ready=yes
    break
  fi
  sleep 0.2
done
[ -n "$ready" ] || skip "Slurm does not start: $(tail -n 3 "$work/slurmctld.log" "$work/slurmd.log" 2>&1)"
echo "Slurm runs: one node $host with $cpus slots ($((SECONDS - started)) s)"

wait_for_jobs() {
  for _ in $(seq 900); do
    [ -z "$(squeue -h -o %i)" ] && return 0
    sleep 0.2
  done
  squeue
  fail "the jobs did not end within 3 minutes"
}

# Copies the maps of `from` into the series folder `to` and keeps one plain run's file.
make_series() {
  mkdir -p "$2"
  cp "$1"/\[map\]*.bmp "$2"/
  "$WEAVER" --threads 1 "$2" > "$work/plain.log" || fail "weaver failed on $2"
  mv "$2/SequenceMap.dat" "$2.expected"
}

check_joined() {
  cmp "$1/SequenceMap.dat" "$1.expected" || fail "the joined file of $1 differs from one run"
  if ls "$1" | grep -q 'part-'; then
    fail "parts are left in $1"
  fi
  echo "ok: $(basename "$1"): the joined SequenceMap.dat equals one weaver run"
}

series=("$work/sample")
make_series "$root/sample" "$work/sample"
if [ -f "$shared/tools/realseries.py" ] && [ -d "$shared/data" ]; then
  python3 "$shared/tools/realseries.py" lorenco "$work/lorenco-maps" > /dev/null
  make_series "$work/lorenco-maps" "$work/lorenco"
  series+=("$work/lorenco")
else
  echo "skipped: the MapBiomas series ($shared is not there)"
fi

cd "$work/jobs"
# The collection: one task per pair of every series, one join per series.
"$root/cluster/submit.sh" "${series[@]}" | tee "$work/submit.log"
wait_for_jobs
for folder in "${series[@]}"; do
  check_joined "$folder"
done

# A task without its map fails, its series' join is cancelled, and a join by hand refuses the
# pairs it lacks. Ordering that range again completes the series.
folder="$work/sample"
rm "$folder/SequenceMap.dat"
# Two tasks: pair 1, and pairs 2 to 3, the only ones that need the map of 2010.
mv "$folder/[map]2010.bmp" "$work/held-back.bmp"
: > "$folder/[map]2010.bmp"
"$root/cluster/submit.sh" --tasks 2 "$folder" | tee "$work/submit.log"
table="$(sed -n 's/.*(task table \(.*\))\.$/\1/p' "$work/submit.log")"
array="$(sed -n 's/^Job array \([0-9]*\):.*/\1/p' "$work/submit.log")"
wait_for_jobs
grep -q 'Target Map "\[map\]2010.bmp" Error!' "weaver-pairs-${array}_1.out" ||
  fail "task 1 did not fail on its map: $(cat "weaver-pairs-${array}_1.out")"
[ ! -e "$folder/SequenceMap.dat" ] || fail "a join ran after a failed task"
refusal="$("$WEAVER" --join "$folder" || true)"
grep -q "The pairs 2 to 3 are in no part file!" <<< "$refusal" || fail "the join did not refuse: $refusal"
[ ! -e "$folder/SequenceMap.dat" ] || fail "the refused join wrote a file"
echo "ok: a task without its map fails and the join refuses the pair it lacks"
mv "$work/held-back.bmp" "$folder/[map]2010.bmp"
sbatch --parsable --array=1 "$root/cluster/weaver-pairs.sbatch" "$table" > /dev/null
wait_for_jobs
sbatch --parsable "$root/cluster/weaver-join.sbatch" "$folder" > /dev/null
wait_for_jobs
check_joined "$folder"
echo "Slurm test passed in $((SECONDS - started)) s"
