#!/bin/busybox sh
# The guest's init: loads the HID modules, then runs the scenarios against the virtual adapter on
# the kernel's own hidraw node. Each scenario prints "VM-PASS name" or "VM-FAIL name: why";
# "VM-END n" closes the run with the number of scenarios.
/bin/busybox --install -s /usr/bin
mount -t devtmpfs dev /dev
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t tmpfs tmp /tmp
mount -t tmpfs run /run
for module in $(cat /modules/order); do insmod /modules/$module.ko || echo "VM-FAIL boot: insmod $module"; done

export PATH=/usr/bin:/usr/sbin HOME=/root QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/run/root
export XDG_CACHE_HOME=/tmp/cache XDG_DATA_HOME=/tmp/data XDG_CONFIG_HOME=/tmp/config
mkdir -p -m 0700 /run/root
cat /etc/passwd.user > /etc/passwd; echo "root:x:0:0:root:/root:/bin/sh" >> /etc/passwd
echo "root:x:0:" > /etc/group; echo "servo:x:1000:" >> /etc/group
mkdir -p /tmp/servo /run/servo && chown servo:servo /tmp/servo /run/servo && chmod 0700 /run/servo

scenarios=0
pass() { scenarios=$((scenarios + 1)); echo "VM-PASS $1"; }
fail() { scenarios=$((scenarios + 1)); echo "VM-FAIL $1: $2"; for f in /tmp/*.log; do echo "  --- $f"; sed 's/^/  /' "$f" | tail -n 40; done; }
now() { cut -d' ' -f1 /proc/uptime; }

# Waits until FILE holds LINE COUNT times (default once); false after SECONDS.
wait_line() {
  file=$1 line=$2 count=${3:-1} limit=${4:-20}
  end=$(($(cut -d. -f1 /proc/uptime) + limit))
  while [ "$(grep -cxF -- "$line" "$file" 2>/dev/null)" -lt "$count" ]; do
    [ "$(cut -d. -f1 /proc/uptime)" -lt "$end" ] || return 1
    sleep 0.05
  done
}
count_requests() { grep -c "^> $1" /tmp/adapter.log; }
wait_requests() {  # until the adapter has seen COUNT requests starting with BYTES
  i=0
  while [ "$(count_requests "$1")" -lt "$2" ]; do i=$((i + 1)); [ $i -lt 400 ] || return 1; sleep 0.05; done
}
wait_node() {
  i=0
  while ! ls /dev/hidraw* >/dev/null 2>&1; do i=$((i + 1)); [ $i -lt 400 ] || return 1; sleep 0.05; done
}

start_adapter() {  # the adapter, plugged in, with control lines through file descriptor 3
  rm -f /tmp/ctl; mkfifo /tmp/ctl
  servo-virtual-adapter --log "$@" < /tmp/ctl 2> /tmp/adapter.log &
  adapter_pid=$!
  exec 3> /tmp/ctl
  wait_node
}
ctl() { echo "$*" >&3; }
stop_adapter() { ctl quit; wait $adapter_pid; exec 3>&-; while ls /dev/hidraw* >/dev/null 2>&1; do sleep 0.05; done; }

start_programmer() {  # [user] servo-programmer --verbose with its log in /tmp/programmer.log
  : > /tmp/programmer.log
  if [ "${1:-}" = user ]; then
    su servo -c "exec env HOME=/tmp/servo XDG_RUNTIME_DIR=/run/servo XDG_CACHE_HOME=/tmp/servo \
      XDG_DATA_HOME=/tmp/servo XDG_CONFIG_HOME=/tmp/servo servo-programmer --verbose" 2> /tmp/programmer.log &
  else
    servo-programmer --verbose 2> /tmp/programmer.log &
  fi
  programmer_pid=$!
}
stop_programmer() { kill $programmer_pid; wait $programmer_pid 2>/dev/null; }
program_lines() { grep -v '^QStandardPaths: ' /tmp/programmer.log; }

# Adapter present before start; servo attached and removed; adapter unplugged and plugged again.
presence() {
  name=$1; shift
  start_adapter "$@"
  ctl servo off
  start_programmer
  ok=1
  wait_line /tmp/programmer.log "Adapter plug-in!" 1 60 || ok=0
  [ $ok = 1 ] && { ctl servo on; wait_line /tmp/programmer.log "Servo plug-in!" || ok=0; }
  # The identity read follows its line; the second poll query after it comes once it is done.
  [ $ok = 1 ] && { wait_requests "04 8A" $(($(count_requests "04 8A") + 2)) || ok=0; }
  [ $ok = 1 ] && { ctl servo off; wait_line /tmp/programmer.log "Servo remove!" || ok=0; }
  if [ $ok = 1 ]; then
    start=$(now); ctl unplug
    wait_line /tmp/programmer.log "Adapter remove!" || ok=0
    echo "  $name: unplug to \"Adapter remove!\" took $(echo "$(now) $start" | awk '{printf "%.2f", $1 - $2}') s"
  fi
  [ $ok = 1 ] && { ctl plug; wait_line /tmp/programmer.log "Adapter plug-in!" 2 || ok=0; }
  stop_programmer; stop_adapter
  expected="V0.5
Initial read parameter!
Info:Servo Adapter 1.2
Adapter plug-in!
Servo plug-in!
Servo remove!
Adapter remove!
Initial read parameter!
Info:Servo Adapter 1.2
Adapter plug-in!"
  if [ $ok = 1 ] && [ "$(program_lines)" = "$expected" ]; then pass "$name"; else fail "$name" "the log is not the expected sequence"; fi
}

# A node only root may open: the ordinary user is told; after chmod 0666 and a replug it is taken.
access_denied() {
  start_adapter
  ok=1
  [ "$(stat -c '%U %a' /dev/hidraw*)" = "root 600" ] || { ok=0; echo "  the node is not root's with mode 0600"; }
  start_programmer user
  wait_line /tmp/programmer.log "Adapter found but access denied: install packaging/70-servo-adapter.rules into /etc/udev/rules.d and replug the adapter." 1 60 || ok=0
  if [ $ok = 1 ]; then
    ctl unplug; while ls /dev/hidraw* >/dev/null 2>&1; do sleep 0.02; done
    ctl plug; wait_node && chmod 0666 /dev/hidraw*
    wait_line /tmp/programmer.log "Adapter plug-in!" || ok=0
  fi
  stop_programmer; stop_adapter
  if [ $ok = 1 ]; then pass access-denied-then-taken; else fail access-denied-then-taken "no access-denied line, or the adapter was not taken after chmod 0666 and a replug"; fi
}

# The rule from packaging/ gives the adapter's node the uaccess tag.
udev_rule() {
  start_adapter
  udevadm settle -t 10
  node=$(ls /dev/hidraw* | head -n1)
  udevadm test "/sys/class/hidraw/${node#/dev/}" > /tmp/udevadm.log 2>&1
  stop_adapter
  if grep -q '70-servo-adapter.rules' /tmp/udevadm.log && grep -q '^TAGS=.*:uaccess:' /tmp/udevadm.log; then
    grep -E '70-servo-adapter|^TAGS=' /tmp/udevadm.log | sed 's/^/  /'
    pass udev-rule-uaccess
  else
    fail udev-rule-uaccess "udevadm test does not show the rule's uaccess tag"
  fi
}

echo "VM-START"
presence presence-report-id-4
presence presence-no-report-id --no-report-id
access_denied
/usr/lib/systemd/systemd-udevd --daemon 2>/tmp/udevd.log
udevadm settle -t 10
udev_rule
# The program watches udev's monitor only while the daemon's control socket is there.
if [ -e /run/udev/control ]; then presence presence-udevd; else fail presence-udevd "systemd-udevd did not start"; fi
. /vm/cli.sh
echo "VM-END $scenarios"
sync
poweroff -f
