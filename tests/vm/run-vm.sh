#!/usr/bin/env bash
# Boots Debian's own kernel in QEMU with a busybox initramfs that holds the real programs, the
# virtual adapter and the udev rule, runs guest.sh in it and judges what the guest reports.
#   run-vm.sh WORKDIR SOURCE_DIR servo-programmer servo-virtual-adapter servo-cli servo-fwpack
set -euo pipefail
workdir=$1 source_dir=$2 programmer=$3 adapter=$4 cli=$5 fwpack=$6

fail() { echo "vm test FAILED: $*" >&2; exit 1; }

# Every tool the harness needs; the packages come from scripts/install-deps.sh.
for tool in qemu-system-x86_64 busybox cpio dpkg-deb apt-get apt-cache modinfo xz udevadm; do
  command -v "$tool" >/dev/null ||
    fail "'$tool' is missing: the vm test needs the packages of scripts/install-deps.sh (qemu-system-x86, busybox-static, udev, kmod, cpio, xz-utils)."
done
udevd=/lib/systemd/systemd-udevd
[ -x "$udevd" ] || fail "$udevd is missing: install the udev package (scripts/install-deps.sh)."
busybox=$(command -v busybox)
{ ldd "$busybox" 2>&1 || true; } | grep -qE 'not a dynamic|statically linked' ||
  fail "$busybox is not statically linked: install busybox-static."

# The kernel package that linux-image-amd64 depends on, kept between runs.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/servo-programmer/vm
mkdir -p "$cache"
package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/{print $2; exit}')
[ -n "$package" ] || fail "apt knows no linux-image-amd64 package: run 'apt-get update' so the kernel package can be downloaded."
kernel_dir=$cache/$package
if [ ! -f "$kernel_dir/ready" ]; then
  deb=$(ls "$cache/${package}"_*.deb 2>/dev/null | head -n1 || true)
  if [ -z "$deb" ]; then
    (cd "$cache" && apt-get download "$package" >/dev/null 2>&1) ||
      fail "the kernel package $package could not be downloaded (apt-get download); the vm test needs it."
    deb=$(ls "$cache/${package}"_*.deb | head -n1)
  fi
  rm -rf "$kernel_dir" && mkdir -p "$kernel_dir"
  dpkg-deb --fsys-tarfile "$deb" |
    tar -x -C "$kernel_dir" --wildcards './boot/vmlinuz-*' './lib/modules/*/kernel/drivers/hid/*' ||
    fail "the kernel package $deb could not be unpacked."
  rm -f "$deb"
  touch "$kernel_dir/ready"
fi
vmlinuz=$(ls "$kernel_dir"/boot/vmlinuz-* | head -n1)
hid_modules=$(ls -d "$kernel_dir"/lib/modules/*/kernel/drivers/hid)

# The initramfs: a merged-/usr tree so every library lands where ldd found it.
root=$workdir/root
rm -rf "$root" && mkdir -p "$root"/{usr/bin,usr/lib,usr/lib64,usr/sbin,etc,proc,sys,dev,run,tmp,root,modules,vm}
ln -s usr/bin "$root/bin"; ln -s usr/sbin "$root/sbin"; ln -s usr/lib "$root/lib"; ln -s usr/lib64 "$root/lib64"
cp "$busybox" "$root/usr/bin/busybox"

copy_library() {  # to the path ldd names, under /usr, where the loader looks for it by name
  local target=$root/usr${1#/usr}
  [ -e "$target" ] && return
  mkdir -p "$(dirname "$target")"
  cp -L "$1" "$target"
}
copy_with_libraries() {  # TARGET_PATH FILE: the file, stripped, and every library ldd names
  mkdir -p "$root$(dirname "$1")"
  strip --strip-debug -o "$root$1" "$2"
  local lib
  for lib in $(ldd "$2" | grep -o '/[^ ]*'); do copy_library "$lib"; done
}

for binary in "$programmer" "$adapter" "$cli"; do
  copy_with_libraries "/usr/bin/$(basename "$binary")" "$binary"
done
qt_plugins=$(dirname "$(readlink -f "$(ldd "$programmer" | grep -o '/[^ ]*libQt6Core.so[^ ]*')")")/qt6/plugins
copy_with_libraries "/usr${qt_plugins#/usr}/platforms/libqoffscreen.so" "$qt_plugins/platforms/libqoffscreen.so"
mkdir -p "$root/usr/share/fonts/truetype/dejavu" "$root/etc/fonts"
cp -r /etc/fonts/. "$root/etc/fonts/"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$root/usr/share/fonts/truetype/dejavu/"
copy_with_libraries /usr/lib/systemd/systemd-udevd "$udevd"
copy_with_libraries /usr/bin/udevadm "$(command -v udevadm)"
mkdir -p "$root/etc/udev/rules.d"
cp "$source_dir/packaging/70-servo-adapter.rules" "$root/etc/udev/rules.d/"

# hid, uhid and hid-generic with what they need, each after its dependencies, uncompressed so
# busybox insmod takes them; the guest loads them in the order of modules/order.
add_module() {
  local name=$1 file dep
  grep -qx "$name" "$root/modules/order" 2>/dev/null && return
  file=$(ls "$hid_modules/$name".ko* 2>/dev/null | head -n1)
  [ -n "$file" ] || fail "the kernel module $name is not in drivers/hid of the kernel package."
  for dep in $(modinfo -F depends "$file" | tr ',' ' '); do add_module "${dep//_/-}"; done
  case $file in
    *.xz) xz -dc "$file" > "$root/modules/$name.ko" ;;
    *) cp "$file" "$root/modules/$name.ko" ;;
  esac
  echo "$name" >> "$root/modules/order"
}
for module in hid uhid hid-generic; do add_module "$module"; done

"$fwpack" --code 0850 --name SV850HV "$source_dir/tests/data/firmware/servo_image.hex" "$root/vm/servo-850.sfw" >/dev/null ||
  fail "servo-fwpack could not pack the firmware image."
echo "servo:x:1000:1000:servo:/tmp/servo:/bin/sh" > "$root/etc/passwd.user"
cp "$source_dir/tests/vm/guest.sh" "$root/init"
cp "$source_dir/tests/vm/cli.sh" "$root/vm/"
chmod +x "$root/init"

initramfs=$workdir/initramfs.cpio
(cd "$root" && find . | cpio -o -H newc --quiet > "$initramfs")

log=$workdir/console.log
echo "booting $(basename "$vmlinuz") ($(du -h "$initramfs" | cut -f1) initramfs)"
status=0
timeout 240 qemu-system-x86_64 -accel tcg -cpu qemu64 -m 512 -nographic -nic none -no-reboot \
  -kernel "$vmlinuz" -initrd "$initramfs" \
  -append "console=ttyS0 quiet panic=-1 rdinit=/init" > "$log" 2>&1 || status=$?
tr -d '\r' < "$log" | grep -E '^(VM|  )' || true
[ "$status" -eq 0 ] || fail "QEMU ended with status $status (124: it ran past 240 s); the console is in $log."
tr -d '\r' < "$log" | grep -q '^VM-END' || fail "the guest did not finish its scenarios; the console is in $log."
! tr -d '\r' < "$log" | grep -q '^VM-FAIL' || fail "a scenario failed in the guest (VM-FAIL above); the console is in $log."
passed=$(tr -d '\r' < "$log" | grep -c '^VM-PASS' || true)
expected=$(tr -d '\r' < "$log" | sed -n 's/^VM-END \([0-9]*\).*/\1/p')
[ "$passed" -eq "$expected" ] || fail "$passed of $expected scenarios passed; the console is in $log."
echo "vm test: all $passed scenarios passed"
