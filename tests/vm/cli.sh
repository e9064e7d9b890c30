# servo-cli scenarios, sourced by guest.sh with udevd running: each command against the virtual
# adapter through the kernel, and an unplug in the middle of a write and of a flash.

# Runs servo-cli with a time limit; its exit code in $code, its output in /tmp/cli.out and /tmp/cli.log.
cli() {
  code=0
  timeout 60 servo-cli "$@" > /tmp/cli.out 2> /tmp/cli.log || code=$?
}
expect() {  # NAME CODE, then lines of the log (e:) and of the output (o:), and parameter files (f:)
  name=$1 want=$2; shift 2
  why=""
  [ "$code" = "$want" ] || why="exit code $code, expected $want"
  for check in "$@"; do
    case $check in
      e:*) grep -qxF -- "${check#e:}" /tmp/cli.log || why="$why; no line '${check#e:}' on standard error" ;;
      o:*) grep -qxF -- "${check#o:}" /tmp/cli.out || why="$why; no line '${check#o:}' on standard output" ;;
      f:*) grep -q '"format": "servo-parameters"' "${check#f:}" 2>/dev/null || why="$why; ${check#f:} is no parameter file" ;;
    esac
  done
  if [ -z "$why" ]; then pass "$name"; else cp /tmp/cli.out /tmp/cli-out.log; fail "$name" "${why#; }"; fi
}

start_adapter
udevadm settle -t 10

cli info
expect cli-info 0 "e:Info:Servo Adapter 1.2" "e:Adapter plug-in!" "e:Servo plug-in!"

cli read -o /tmp/servo.json
expect cli-read-o 0 "f:/tmp/servo.json"

echo '{ "format": "servo-parameters", "version": 1, "kind": 850, "parameters": { "travel_range": 140 } }' > /tmp/travel.json
# Another value, so that a write after the first has something to change.
echo '{ "format": "servo-parameters", "version": 1, "kind": 850, "parameters": { "travel_range": 150 } }' > /tmp/travel-150.json
cli write /tmp/travel.json
expect cli-write-verify 0 "e:Success write parameter!" "o:Travel Range: 128 -> 140" "o:Written and verified."

cli default --yes
expect cli-default 0 "e:Success to default!"

cli flash /vm/servo-850.sfw
expect cli-flash 0 "e:Update....Don't Remove device!" "e:Success Update!"

# One program at a time: while a batch holds the adapter's node a second run leaves it alone and
# names the holder; once the batch is killed, with no chance to clean up, the kernel has let go.
servo-cli write /tmp/travel.json --each > /tmp/batch.out 2> /tmp/batch.log &
batch=$!
for _ in $(seq 100); do grep -q ' ok$' /tmp/batch.out && break; sleep 0.2; done
cli info
expect cli-adapter-in-use 1 "e:The adapter is in use by servo-cli (pid $batch): close it to use the adapter here."
kill -KILL $batch; wait $batch || true
cli info
expect cli-info-after-holder-killed 0 "e:Adapter plug-in!" "e:Servo plug-in!"

# The user's window and root's servo-cli meet on the node, though each has its runtime folder of
# its own: root cannot name the holder, but leaves the adapter alone.
chmod 0666 /dev/hidraw*
start_programmer user
wait_line /tmp/programmer.log "Adapter plug-in!" 1 60 || true
cli info
expect cli-in-use-by-the-users-window 1 "e:The adapter is in use by another program: close it to use the adapter here."
stop_programmer

# Unplugged as the first memory write arrives: the write fails at once and says so.
ctl fault unplug 1 cb
cli write /tmp/travel-150.json
expect cli-write-unplugged 1 "e:Error 06:Can't write parameter!"
ctl plug; wait_node; udevadm settle -t 10
cli info
expect cli-info-after-write-unplug 0 "e:Adapter plug-in!" "e:Servo plug-in!"

# Unplugged as the second memory write arrives: the adapter took the first chunk, so the servo may
# hold part of the new values; the log says so and names the backup made before the write.
ctl fault unplug 2 cb
cli write /tmp/travel-150.json
backup=$(sed -n 's/^Backup saved: //p' /tmp/cli.log)
expect cli-write-unplugged-part-way 1 "e:Error 06:Can't write parameter!" \
  "e:The servo may now hold part of the new values: run the write again once the adapter answers, or run servo-cli restore $backup."
ctl plug; wait_node; udevadm settle -t 10
cli info
expect cli-info-after-part-way-unplug 0 "e:Adapter plug-in!" "e:Servo plug-in!"

# Unplugged at the tenth boot-loader frame of erase or write lines.
ctl fault unplug 10 82
cli flash /vm/servo-850.sfw
expect cli-flash-unplugged 1 "e:Error Update,please check connect." \
  "e:The servo keeps no program until it is flashed again with the same file: press UPF in the window and pick /vm/servo-850.sfw, or run servo-cli flash /vm/servo-850.sfw. Until then no servo is found on the adapter."
ctl plug; wait_node; udevadm settle -t 10
# The erase had begun: the servo sits in its boot loader until the same file is flashed again.
cli info --timeout 2
expect cli-info-after-flash-unplug 1 "e:Adapter plug-in!"
cli flash /vm/servo-850.sfw --yes
expect cli-flash-recovers 0 "e:Success Update!"
cli info
expect cli-info-after-recovery 0 "e:Adapter plug-in!" "e:Servo plug-in!"

stop_adapter
