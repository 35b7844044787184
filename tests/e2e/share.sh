#!/usr/bin/env bash
# A pupil's lessons on a network drive, reached from more than one lab
# computer: the real program on a share of its own (a private server on a
# loopback port: sshd mounted with sshfs, or with QE_SHARE=smb Samba's smbd
# mounted with smbnetfs), each "computer" a UTS and mount namespace with a
# host name and machine-id of its own, pupils as throwaway Unix users,
# umask 022.
#   [QE_SHARE=sshfs|smb] share.sh PROGRAM SCENARIO [NOFOLDERSYNC_LIBRARY]
# Needs root (namespaces, users, mounts) and, for the share, FUSE and the
# server and client (sshd and sshfs, or smbd, smbpasswd and smbnetfs);
# without them it says so and skips.
# user_KEY and computer_NAME are set with printf -v:
# shellcheck disable=SC2154
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
scenario=${1:?scenario}
shim=${2:-}
umask 022

need_root() {
  [ "$(id -u)" -eq 0 ] || skip "needs root for namespaces, users and mounts"
  local tool
  for tool in unshare nsenter setpriv useradd userdel hostname; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
  done
  [ -f /etc/machine-id ] || skip "no /etc/machine-id to stand in for"
}

# Short lock times, so that a lock goes stale within seconds: a beat a second,
# stale after four.
beat=1
stale=4
lock_times=   # other times for the next copy started

# --- Pupils: throwaway users with homes and runtime folders in the test's folder.
chmod 755 "$work"
pupil() {  # pupil KEY: makes a user for this test, named in user_KEY
  local name="qe$RANDOM$1" try
  # Another program may hold the user database's lock for a moment.
  for try in $(seq 20); do
    useradd -M -N -d "$work/home-$1" -s /usr/sbin/nologin "$name" >/dev/null 2>&1 && break
    [ "$try" -lt 20 ] || skip "cannot add a user"
    sleep 0.25
  done
  cleanup_hooks+=("for try in \$(seq 20); do userdel '$name' 2>/dev/null && break; sleep 0.25; done")
  mkdir -p "$work/home-$1"
  chown "$name:" "$work/home-$1"
  printf -v "user_$1" '%s' "$name"
}

# A copy besides program_pid, killed first when the test ends (before its
# user is removed).
# Only while it is still a job of this shell, not waited for: a pid that ended
# may belong to another process by then.
also_kill() {
  cleanup_hooks=("if jobs -p | grep -qx $1; then kill -KILL $1; wait $1; fi 2>/dev/null" "${cleanup_hooks[@]}")
}

# as KEY [COMPUTER]: the prefix that runs the program as that pupil, at home,
# with a runtime folder of that computer's.
as() {
  local var="user_$1"
  local name=${!var}
  local run="$work/run-$1${2:+-$2}"
  mkdir -p "$run"
  chmod 700 "$run"
  chown "$name:" "$run"
  printf '%s\n' setpriv "--reuid=$(id -u "$name")" "--regid=$(id -g "$name")" --clear-groups \
    env HOME="$work/home-$1" XDG_CONFIG_HOME="$work/home-$1/.config" XDG_CACHE_HOME="$work/home-$1/.cache" \
    XDG_DATA_HOME="$work/home-$1/.local/share" XDG_RUNTIME_DIR="$run" \
    QUILLEX_ENGELS_LOCK_TIMES="${lock_times:-$beat,$stale}"
}

# --- The share: the server's folder, exported by a private server on a
# loopback port. QE_SHARE says which: sshfs (a private sshd, the default) or
# smb (a private smbd of Samba's, mounted with smbnetfs through libsmbclient,
# as a Windows server's share is reached from a Linux desktop).
transport=${QE_SHARE:-sshfs}
case $transport in
  sshfs | smb) ;;
  *) fail "QE_SHARE is sshfs or smb, not $transport" ;;
esac
server="$work/server"
mkdir -p "$server/lesson" "$work/mnt"
# Open to all: the SMB account writes there as well as root (sshfs).
chmod 777 "$server" "$server/lesson"
lesson="$server/lesson"
share_port=
# The server's folder as a computer sees it, once the share is mounted at
# $work/mnt (smbnetfs shows the whole network there: host, then share).
share_root=
free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
wait_for_port() {  # wait_for_port WHAT PORT
  wait_until 10 "$1 on port $2" \
    "python3 -c 'import socket; socket.create_connection((\"127.0.0.1\", $2), 1)' 2>/dev/null"
}
need_share() {
  need_root
  [ -c /dev/fuse ] || skip "no /dev/fuse: FUSE is not available here"
  "start_${transport}_server"
  # QE_SHARE_DELAY_MS: a network delay in each direction (the benchmark's).
  if [ -n "${QE_SHARE_DELAY_MS:-}" ]; then
    python3 "$here/delayproxy.py" 0 "$share_port" "$QE_SHARE_DELAY_MS" >"$work/proxy.port" 2>"$work/proxy.log" &
    local proxy=$!
    cleanup_hooks+=("kill $proxy 2>/dev/null; wait $proxy 2>/dev/null")
    wait_until 10 "the delaying relay" "[ -s '$work/proxy.port' ]"
    share_port=$(cat "$work/proxy.port")
  fi
  share_root="$work/mnt"
  [ "$transport" = sshfs ] || share_root="$work/mnt/127.0.0.1:$share_port/pupils"
}

start_sshfs_server() {
  command -v sshfs >/dev/null || skip "sshfs is missing"
  [ -x /usr/sbin/sshd ] || skip "sshd is missing"
  mkdir -p "$work/ssh"
  ssh-keygen -q -t ed25519 -N '' -f "$work/ssh/host_key"
  ssh-keygen -q -t ed25519 -N '' -f "$work/ssh/client_key"
  cp "$work/ssh/client_key.pub" "$work/ssh/authorized_keys"
  share_port=$(free_port)
  cat >"$work/ssh/sshd_config" <<EOF
Port $share_port
ListenAddress 127.0.0.1
HostKey $work/ssh/host_key
AuthorizedKeysFile $work/ssh/authorized_keys
PidFile none
StrictModes no
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
Subsystem sftp internal-sftp
EOF
  # In a mount namespace of its own, with a /run of its own for its
  # privilege separation folder: nothing of the machine's is touched.
  # shellcheck disable=SC2016  # $1 is the inner shell's
  unshare -m --propagation private sh -c \
    'mount -t tmpfs tmpfs /run && mkdir -m 755 /run/sshd && exec /usr/sbin/sshd -D -e -f "$1"' \
    sh "$work/ssh/sshd_config" >"$work/sshd.log" 2>&1 &
  local sshd=$!
  cleanup_hooks+=("kill $sshd 2>/dev/null; wait $sshd 2>/dev/null")
  wait_for_port sshd "$share_port"
}

# The school's file server: smbd with a configuration, state and password
# database of the test's own, one share (the server's folder) for one
# throwaway account, as a Windows server gives a pupil's home folder.
start_smb_server() {
  command -v smbnetfs >/dev/null || skip "smbnetfs is missing"
  [ -x /usr/sbin/smbd ] || skip "smbd is missing"
  command -v smbpasswd >/dev/null || skip "smbpasswd is missing"
  local smb="$work/smb" dir
  for dir in lock state cache pid private ncalrpc usershares; do mkdir -p "$smb/$dir"; done
  chmod 700 "$smb/private"
  share_port=$(free_port)
  pupil smb
  cat >"$smb/smb.conf" <<EOF
[global]
  server role = standalone server
  workgroup = QESCHOOL
  netbios name = QESERVER
  disable netbios = yes
  smb ports = $share_port
  interfaces = 127.0.0.1
  bind interfaces only = yes
  lock directory = $smb/lock
  state directory = $smb/state
  cache directory = $smb/cache
  pid directory = $smb/pid
  private dir = $smb/private
  ncalrpc dir = $smb/ncalrpc
  usershare path = $smb/usershares
  winbindd socket directory = $smb/winbindd
  smb passwd file = $smb/private/smbpasswd
  passdb backend = tdbsam:$smb/private/passdb.tdb
  map to guest = never
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
[pupils]
  path = $server
  read only = no
  valid users = $user_smb
EOF
  local password
  password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  printf '%s\n%s\n' "$password" "$password" |
    smbpasswd -c "$smb/smb.conf" -s -a "$user_smb" >"$work/smbpasswd.log" 2>&1 ||
    fail "smbpasswd could not add the share's account: $(cat "$work/smbpasswd.log")"
  # As sshd: a /run of its own, so that nothing of the machine's is touched;
  # and a process namespace of its own, so that its end takes every process
  # it forked (some as the share's account) along, before the accounts go.
  # shellcheck disable=SC2016  # $1 is the inner shell's
  unshare -m -p -f --kill-child --propagation private sh -c \
    'mount -t tmpfs tmpfs /run && exec /usr/sbin/smbd --foreground --debug-stdout -s "$1"' \
    sh "$smb/smb.conf" >"$work/smbd.log" 2>&1 &
  # unshare ignores SIGTERM while it waits: smbd (the first process of the
  # namespace) is stopped instead, which ends the namespace and then unshare.
  local namespace=$!
  cleanup_hooks=("kill \$(cat /proc/$namespace/task/$namespace/children) 2>/dev/null ||
    kill -KILL $namespace 2>/dev/null; wait $namespace 2>/dev/null" "${cleanup_hooks[@]}")
  # The client's side: libsmbclient reads the smb.conf in HOME/.smb, and
  # smbnetfs its own configuration with the account, both the test's.
  mkdir -p "$work/smb-client/.smb"
  chmod 700 "$work/smb-client" "$work/smb-client/.smb"
  printf '[global]\n  disable netbios = yes\n  client min protocol = SMB2\n' >"$work/smb-client/.smb/smb.conf"
  printf 'auth "%s" "%s"\nsmb_query_browsers "false"\nuse_libsecret "false"\n' "$user_smb" "$password" \
    >"$work/smb-client/.smb/smbnetfs.conf"
  chmod 600 "$work/smb-client/.smb/"*
  wait_for_port smbd "$share_port"
}

# mount_share NAME HOLDER [OPTIONS]: the share at $work/mnt in the computer's
# mount namespace, its client running until the test ends.
mount_share() {
  local name=$1 holder=$2 options=${3:-} log="$work/$transport-$1.log"
  case $transport in
    sshfs)
      nsenter -t "$holder" -m sshfs -f -p "$share_port" \
        -o "IdentityFile=$work/ssh/client_key,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null" \
        -o "LogLevel=ERROR,allow_other${options:+,$options}" \
        "root@127.0.0.1:$server" "$work/mnt" >>"$log" 2>&1 &
      ;;
    smb)
      nsenter -t "$holder" -m env HOME="$work/smb-client" smbnetfs "$work/mnt" -f \
        -o "config=$work/smb-client/.smb/smbnetfs.conf,allow_other${options:+,$options}" >>"$log" 2>&1 &
      ;;
  esac
  local client=$!
  cleanup_hooks+=("kill $client 2>/dev/null; wait $client 2>/dev/null")
  local deadline=$((SECONDS + 10))
  # Mounted, and the server's folder reached through it (smbnetfs connects
  # at the first look into the share).
  until nsenter -t "$holder" -m mountpoint -q "$work/mnt" && nsenter -t "$holder" -m test -d "$share_root/lesson"; do
    if ! kill -0 "$client" 2>/dev/null; then
      # A kernel or container without a working FUSE is no failure of ours.
      grep -qi fuse "$log" && skip "FUSE does not work here: $(cat "$log")"
      fail "the share's client ($transport) ended: $(cat "$log")"
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "the share did not come up on $name: $(cat "$log")"
    sleep 0.05
  done
}

# computer NAME MACHINE_ID [BOOT_ID] [MOUNT_OPTIONS]: a lab computer with the
# share mounted at $work/mnt; sets computer_<NAME> to its namespace holder.
computer() {
  need_root
  local name=$1 machine=$2 boot=${3:-} options=${4:-}
  unshare -u -m --propagation private sleep infinity &
  local holder=$!
  cleanup_hooks+=("kill $holder 2>/dev/null; wait $holder 2>/dev/null")
  wait_until 5 "the namespace of $name" \
    "[ \"\$(readlink /proc/$holder/ns/mnt)\" != \"\$(readlink /proc/self/ns/mnt)\" ]"
  nsenter -t "$holder" -u hostname "$name"
  printf '%s\n' "$machine" >"$work/machine-id-$name"
  nsenter -t "$holder" -m mount --bind "$work/machine-id-$name" /etc/machine-id
  if [ -e /var/lib/dbus/machine-id ]; then
    nsenter -t "$holder" -m mount --bind "$work/machine-id-$name" /var/lib/dbus/machine-id
  fi
  if [ -n "$boot" ]; then
    printf '%s\n' "$boot" >"$work/boot-id-$name"
    nsenter -t "$holder" -m mount --bind "$work/boot-id-$name" /proc/sys/kernel/random/boot_id
  fi
  [ -z "$share_port" ] || mount_share "$name" "$holder" "$options"
  printf -v "computer_${name//-/_}" '%s' "$holder"
}

# on COMPUTER PUPIL: the prefix that runs the program there, in the share's
# lesson folder (or in the local one without a share).
on() {
  need_root
  local var="computer_${1//-/_}" folder="$share_root/lesson"
  [ -n "$share_port" ] || folder=$lesson
  # The folder as the namespace sees it: entered first, then changed to.
  printf '%s\n' nsenter -t "${!var}" -u -m env -C "$folder"
  as "$2" "$1"
}
run_on() {  # run_on COMPUTER PUPIL: starts the program there, without waiting
  local prefix
  mapfile -t prefix < <(on "$1" "$2")
  launch_program "${prefix[@]}"
}

# The message window of the running copy; its text is in the log.
message() {  # message WHAT GREP_TEXT...
  local what=$1
  shift
  focus "$(wait_window '^Quillex Engels$')"
  screenshot "$what"
  local text
  for text in "$@"; do
    grep -qF -- "$text" "$work/program.log" || fail "$what: the message lacks \"$text\": $(cat "$work/program.log")"
  done
}
# Adds a pair, which saves the lesson at once (with the moves made so far).
add_pair() {  # add_pair ENGLISH DUTCH
  shortcut alt+g
  type_text "$1"
  key Tab
  type_text "$2"
  key Return
  wait_idle
}
journal_left() { [ -n "$(find "$lesson" -maxdepth 1 -name '.1-save.*journal')" ]; }
told_nothing() {  # no message of the program about leftovers or failures
  ! grep -qE 'onaangeroerd|kan niet worden opgeslagen' "$work/program.log" ||
    fail "unexpected message: $(cat "$work/program.log")"
}
# A copy on COMPUTER answers one word and adds a pair (a save, whose journal
# waits for the next one), then is killed: a power cut.
crash_after_a_save() {  # crash_after_a_save COMPUTER PUPIL
  put 1-1.enn 'one/een\r\ntwo/twee\r\n'
  run_on "$1" "$2"
  await_main_window
  answer een
  add_pair house huis
  expect_file 1-2.enn 'one/een\r\n'
  journal_left || fail "no journal of the last save"
  kill_program
}
# The copy that took over answers the next word and ends: the lesson holds
# both copies' work, and nothing of either is left behind.
answer_and_end() {
  answer twee
  wait_idle
  key Escape
  wait_exit
  expect_file 1-1.enn 'house/huis\r\n'
  expect_file 1-2.enn 'one/een\r\ntwo/twee\r\n'
  no_leftovers
  [ ! -e "$lesson/.quillex-engels.lock" ] || fail "the lock stayed after the program ended"
}
stamp() { date '+%s.%N'; }
elapsed() { awk -v a="$1" -v b="$(stamp)" 'BEGIN { printf "%.1f", b - a }'; }

# A copy killed on computer A (a power cut); the pupil goes to computer B.
crash_then_other_computer() {
  need_share
  computer pc-a 11111111111111111111111111111111
  computer pc-b 22222222222222222222222222222222
  pupil jan
  local jan=$user_jan
  crash_after_a_save pc-a jan
  local crashed
  crashed=$(stamp)
  # At once on B: the lock is still alive. Who, where, since when, last alive,
  # and when it can be taken over.
  : >"$work/program.log"
  run_on pc-b jan
  message in-use "al geopend door $jan op computer pc-a, sinds" "het laatst actief om" \
    "start Quillex Engels dan na"
  key Return
  wait_exit
  # Once the lock is stale: the takeover is offered and is the default.
  sleep "$stale"
  : >"$work/program.log"
  run_on pc-b jan
  message stale "geopend door $jan op computer pc-a" "niet meer actief"
  key Return
  await_main_window
  say "B took over $(elapsed "$crashed") s after A was killed (lock stale after $stale s)"
  # The share shows every file under one owner: the save A left half done is
  # finished without a word.
  told_nothing
  grep -q "^token=" "$lesson/.quillex-engels.lock" || fail "no lock of B's"
  grep -qx "pc-b" <(sed -n 3p "$lesson/.quillex-engels.lock") || fail "the lock does not name pc-b"
  answer_and_end
}

# A copy killed on computer A; the pupil starts again on A. The dead copy's
# lock is removed at once and without a word, with a plain unlink (a client
# through libsmbclient refuses to remove a file that is open).
crash_then_same_computer() {
  need_share
  computer pc-a 12121212121212121212121212121212
  pupil jan
  crash_after_a_save pc-a jan
  local dead
  dead=$(grep '^token=' "$lesson/.quillex-engels.lock") || fail "the killed copy left no lock"
  : >"$work/program.log"
  run_on pc-a jan
  await_main_window
  [ -z "$(visible_windows '^Quillex Engels$')" ] || fail "a message appeared for a dead copy's lock"
  told_nothing
  local lock
  lock=$(grep '^token=' "$lesson/.quillex-engels.lock") || fail "no lock of the new copy's"
  [ "$lock" != "$dead" ] || fail "the dead copy's lock was kept"
  answer_and_end
}

# Another computer reads the lock (a copy starting there asks who holds it)
# just as the holder ends. Through libsmbclient an SMB server refuses to
# remove a file that is open anywhere, for the moment it is open: the holder
# still leaves no lock behind.
lock_read_elsewhere_at_exit() {
  need_share
  computer pc-a 15151515151515151515151515151515
  computer pc-b 16161616161616161616161616161616
  pupil jan
  put 1-1.enn 'one/een\r\n'
  run_on pc-a jan
  await_main_window
  # shellcheck disable=SC2016  # the reader's own program
  nsenter -t "$computer_pc_b" -m python3 -c '
import os, sys, time
fd = os.open(sys.argv[1], os.O_RDONLY)
print("open", flush=True)
time.sleep(0.5)
os.close(fd)' "$share_root/lesson/.quillex-engels.lock" >"$work/reader" &
  local reader=$!
  wait_until 10 "the lock read on pc-b" "grep -q open '$work/reader'"
  key Escape
  wait_exit
  wait "$reader" || fail "the lock could not be read on pc-b"
  [ ! -e "$lesson/.quillex-engels.lock" ] || fail "the lock stayed after the program ended"
}

# An ordinary lesson on the share: answers and a new pair are saved, the
# lesson is opened again on another computer and goes on where it was. The
# level files keep their bytes (Windows-1252, CR LF), also of words that
# were not asked.
round_trip() {
  need_share
  computer pc-a 13131313131313131313131313131313
  computer pc-b 14141414141414141414141414141414
  pupil jan
  put 1-1.enn 'one/een\r\ntwo/twee\r\ncaf\xe9/caf\xe9\r\n'
  put 1-3.enn 'na\xefve/na\xefef\r\n'
  run_on pc-a jan
  await_main_window
  answer een
  wait_idle
  add_pair house huis
  key Escape
  wait_exit
  expect_file 1-1.enn 'two/twee\r\ncaf\xe9/caf\xe9\r\nhouse/huis\r\n'
  expect_file 1-2.enn 'one/een\r\n'
  expect_file 1-3.enn 'na\xefve/na\xefef\r\n'
  no_leftovers
  [ ! -e "$lesson/.quillex-engels.lock" ] || fail "the lock stayed after the program ended"
  run_on pc-b jan
  await_main_window
  answer twee
  wait_idle
  key Escape
  wait_exit
  expect_file 1-1.enn 'caf\xe9/caf\xe9\r\nhouse/huis\r\n'
  expect_file 1-2.enn 'one/een\r\ntwo/twee\r\n'
  expect_file 1-3.enn 'na\xefve/na\xefef\r\n'
  no_leftovers
  [ ! -e "$lesson/.quillex-engels.lock" ] || fail "the lock stayed after the program ended"
}

# Lab computers cloned from one disk image: the same machine-id, and even the
# same host name. A live copy on one is never taken for a dead one.
cloned_computers() {
  need_share
  local clone=33333333333333333333333333333333
  computer pc-a "$clone"
  computer pc-b "$clone"
  computer pc-a2 "$clone" 00000000-0000-4000-8000-000000000002
  nsenter -t "$computer_pc_a2" -u hostname pc-a
  pupil jan
  local jan=$user_jan
  put 1-1.enn 'one/een\r\n'
  run_on pc-a jan
  await_main_window
  local first=$program_pid first_window=$main_window
  also_kill "$first"
  local other
  for other in pc-b pc-a2; do
    local before
    before=$(cat "$lesson/.quillex-engels.lock")
    : >"$work/program.log"
    run_on "$other" jan
    message "clone-$other" "al geopend door $jan op computer pc-a"
    key Return
    wait_exit
    [ "$(head -n3 "$lesson/.quillex-engels.lock")" = "$(head -n3 <<<"$before")" ] || fail "$other took the lock"
  done
  program_pid=$first
  main_window=$first_window
  focus "$main_window"
  answer een
  wait_idle
  key Escape
  wait_exit
  expect_file 1-2.enn 'one/een\r\n'
}

# Computer A freezes (or loses the share) for longer than the stale time; B
# takes over; then A comes back and its heartbeat finds the lock taken. A
# must write nothing more, rescue its words and say so; its end leaves B's
# lock alone. With `save`, A beats only once a minute and finds out at its
# next save instead (adding a pair).
takeover_while_running() {  # takeover_while_running [save]
  local mode=${1:-heartbeat}
  need_share
  computer pc-a 44444444444444444444444444444444
  computer pc-b 55555555555555555555555555555555
  pupil jan
  local jan=$user_jan
  put 1-1.enn 'one/een\r\ntwo/twee\r\nthree/drie\r\n'
  local original
  original=$(cat "$lesson"/1-*.enn | md5sum)
  [ "$mode" = heartbeat ] || lock_times=60,180
  run_on pc-a jan
  lock_times=
  await_main_window
  answer een   # a move in memory, saved when the program ends
  wait_idle
  local a=$program_pid a_window=$main_window
  also_kill "$a"
  [ "$mode" = heartbeat ] && kill -STOP "$a"
  sleep $((stale + 1))
  : >"$work/program.log"
  run_on pc-b jan
  message stale "niet meer actief"
  key Return
  await_main_window
  local b=$program_pid b_window=$main_window
  also_kill "$b"
  answer een
  wait_idle
  local lock_of_b
  lock_of_b=$(grep '^token=' "$lesson/.quillex-engels.lock")

  # A wakes up: its heartbeat finds the lock taken. It tells, rescues its
  # words and ends without saving.
  : >"$work/program.log"
  program_pid=$a
  if [ "$mode" = heartbeat ]; then
    kill -CONT "$a"
  else
    main_window=$a_window
    focus "$main_window"
    add_pair house huis
  fi
  message lost "zijn overgenomen door $jan op computer pc-b" "veiliggesteld in:" "Het programma sluit nu"
  key Return
  wait_exit
  [ "$(cat "$lesson"/1-*.enn | md5sum)" = "$original" ] || fail "A wrote to the folder after the takeover"
  [ "$(grep '^token=' "$lesson/.quillex-engels.lock")" = "$lock_of_b" ] || fail "A took B's lock away"
  local rescue
  # Not in the lesson folder, which is B's now: in A's own state folder.
  [ ! -e "$lesson/veiliggesteld" ] || fail "A wrote its rescue into the folder B took over"
  rescue=$(find "$work/home-jan/.local/state/quillex-engels/rescue" -mindepth 1 -maxdepth 1 -name '*-les1')
  [ -n "$rescue" ] || fail "A rescued nothing"
  local added=
  [ "$mode" = heartbeat ] || added='house/huis\r\n'
  cmp -s <(printf 'two/twee\r\nthree/drie\r\n%b' "$added") "$rescue/1-1.enn" || fail "A's rescued level 1 differs"
  cmp -s <(printf 'one/een\r\n') "$rescue/1-2.enn" || fail "A's rescued level 2 differs"

  program_pid=$b
  main_window=$b_window
  focus "$main_window"
  key Escape
  wait_exit
  expect_file 1-1.enn 'two/twee\r\nthree/drie\r\n'
  expect_file 1-2.enn 'one/een\r\n'
  [ ! -e "$lesson/.quillex-engels.lock" ] || fail "B's lock stayed after it ended"
}

takeover_noticed_at_save() { takeover_while_running save; }

# Two pupils on one computer, a shared class folder on its own disk: the
# first one's copy was killed; its lock (mode 0644 under umask 022) belongs
# to that pupil. The second takes it over at once, with a plain unlink.
other_users_stale_lock() {
  computer pc-a 66666666666666666666666666666666
  need_root
  pupil jan
  pupil piet
  local jan=$user_jan piet=$user_piet
  chmod 0777 "$lesson"
  # Level files all there and writable by the class, as a teacher sets up.
  local n
  for n in 1 2 3 4 5; do put "1-$n.enn" ''; done
  chmod 666 "$lesson"/*.enn
  crash_after_a_save pc-a jan
  [ "$(stat -c '%U %a' "$lesson/.quillex-engels.lock")" = "$jan 644" ] ||
    fail "the lock is $(stat -c '%U %a' "$lesson/.quillex-engels.lock")"
  : >"$work/program.log"
  run_on pc-a piet
  await_main_window
  [ -z "$(visible_windows '^Quillex Engels$')" ] || fail "a message appeared for a dead copy's lock"
  [ "$(stat -c '%U' "$lesson/.quillex-engels.lock")" = "$piet" ] || fail "the lock was not taken over"
  # Jan's half-finished save is his dead copy's: finished without a word.
  told_nothing
  answer_and_end

  # In a folder where only a file's owner may remove it (sticky), another
  # pupil's dead lock cannot be taken over: the message says so.
  chmod 1777 "$lesson"
  run_on pc-a jan
  await_main_window
  kill_program
  : >"$work/program.log"
  run_on pc-a piet
  message stale "geopend door $jan op computer pc-a"
  key Return
  message cannot-remove "kon niet worden verwijderd" "Vraag je docent of de beheerder"
  key Return
  wait_exit
  [ "$(stat -c '%U' "$lesson/.quillex-engels.lock")" = "$jan" ] || fail "jan's lock is gone"
}

# A share that takes no new files: no lock can be made, and other computers
# reach the folder: the program says so and opens nothing.
read_only_share() {
  need_share
  computer pc-a 77777777777777777777777777777777 "" ro
  pupil jan
  local jan=$user_jan
  put 1-1.enn 'one/een\r\n'
  local before
  before=$(find "$lesson" -printf '%p %s %T@ %m\n' | sort | md5sum)
  run_on pc-a jan
  message cannot-lock "kan in deze map geen slot maken: de schijf is alleen-lezen" "netwerkschijf"
  [ -z "$(visible_window 'Zandoro Quillex Engels')" ] || fail "the main window opened"
  key Return
  wait_exit
  [ "$(find "$lesson" -printf '%p %s %T@ %m\n' | sort | md5sum)" = "$before" ] || fail "the folder was touched"
}

# A file system that refuses to sync a folder (EINVAL): every save goes on,
# the log says so once.
no_folder_sync() {
  [ -n "$shim" ] && [ -f "$shim" ] || fail "the library that refuses folder syncs is missing: $shim"
  put 1-1.enn 'one/een\r\ntwo/twee\r\nthree/drie\r\n'
  local count="$work/refused"
  # Under AddressSanitizer the library comes before its runtime: allowed.
  local preload=(env LD_PRELOAD="$shim" QE_NOFOLDERSYNC_COUNT="$count"
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0:verify_asan_link_order=0")
  start_program "${preload[@]}"
  answer een
  wait_idle
  answer twee
  wait_idle
  [ -z "$(visible_windows '^Quillex Engels$')" ] || fail "a message appeared: $(cat "$work/program.log")"
  key Escape
  wait_exit
  [ "$(grep -c refused "$count")" -ge 2 ] || fail "the folder syncs were not refused"
  expect_file 1-1.enn 'three/drie\r\n'
  expect_file 1-2.enn 'one/een\r\ntwo/twee\r\n'
  [ "$(grep -c 'niet apart naar de schijf' "$work/program.log")" -eq 1 ] ||
    fail "the log should say once that the folder cannot be synced: $(cat "$work/program.log")"
  no_leftovers
}

# Not a test: one answer of the store on the share, for scripts/bench.sh.
# QE_LESSON_BENCH: the store's benchmark program; QE_BENCH_REPEATS answers.
bench_answer() {
  need_share
  computer pc-a 88888888888888888888888888888888
  local holder=$computer_pc_a repeats=${QE_BENCH_REPEATS:-21}
  local program=${QE_LESSON_BENCH:?the store benchmark program}
  nsenter -t "$holder" -m mkdir "$share_root/bench"
  say "time per answer (median min ms, 100 words): $(nsenter -t "$holder" -m \
    "$program" answer 100 "$repeats" "$share_root/bench" | cut -d' ' -f1-2)"
  nsenter -t "$holder" -m rm -rf "$share_root/bench"
  if command -v strace >/dev/null; then
    # The calls of one answer: the difference of two runs, which leaves out
    # making the lesson and starting.
    local runs=() n
    for n in 1 "$repeats"; do
      nsenter -t "$holder" -m mkdir "$share_root/bench"
      nsenter -t "$holder" -m strace -f -qq -c -o "$work/calls-$n" -e trace=%file,%desc \
        "$program" answer 100 "$n" "$share_root/bench" >/dev/null
      nsenter -t "$holder" -m rm -rf "$share_root/bench"
      runs+=("$(awk '$NF == "total" { print ($(NF - 2) ~ /^[0-9]+$/ && NF == 6) ? $(NF - 2) : $(NF - 1) }' "$work/calls-$n")")
    done
    say "file system calls per answer (100 words): $(((runs[1] - runs[0]) / (repeats - 1)))"
  fi
}

"$scenario"
say "PASS: $scenario"
