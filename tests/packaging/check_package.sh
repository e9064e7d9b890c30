#!/usr/bin/env bash
# Checks the Debian package with the distribution's own tools.
#   check_package.sh CHECK DEB DOC
# DOC is the page that lists the lintian warnings kept, each with its reason.
# CHECK is one of: lintian, files, runs, metadata.
set -euo pipefail

check=$1 deb=$2 doc=$3
app_id=io.github.servo_programmer.ServoProgrammer

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is missing: run ./scripts/install-deps.sh"; }

[ -f "$deb" ] || fail "no package at $deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

field() { dpkg-deb -f "$deb" "$1"; }
version=$(field Version)

# Lintian: no error at all, and every warning kept is one DOC lists with its reason.
check_lintian() {
  need lintian
  local out tags
  out=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) || { echo "$out"; fail "lintian reports errors"; }
  echo "$out"
  tags=$(sed -n 's/^W: [^:]*: \([a-z0-9-]*\).*/\1/p' <<<"$out" | sort -u)
  for tag in $tags; do
    grep -q -- "\`$tag\`" "$doc" || fail "lintian warning $tag is not listed in $doc"
  done
}

# Every file in its place, Depends computed from the binaries, the version told the same everywhere.
check_files() {
  local listing missing=0
  listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for f in \
    usr/bin/servo-programmer usr/bin/servo-cli usr/bin/servo-fwpack \
    usr/lib/udev/rules.d/70-servo-adapter.rules \
    usr/share/applications/servo-programmer.desktop \
    usr/share/icons/hicolor/scalable/apps/servo-programmer.svg \
    usr/share/icons/hicolor/48x48/apps/servo-programmer.png \
    usr/share/man/man1/servo-programmer.1.gz usr/share/man/man1/servo-cli.1.gz \
    usr/share/man/man1/servo-fwpack.1.gz \
    "usr/share/metainfo/$app_id.metainfo.xml" \
    usr/share/doc/servo-programmer/copyright usr/share/doc/servo-programmer/changelog.gz; do
    grep -qx "\./$f" <<<"$listing" || { echo "missing: /$f" >&2; missing=1; }
  done
  [ $missing -eq 0 ] || fail "files missing from the package"

  # shlibdeps gives each library's package with a minimum version; a hand-written list would not.
  local depends
  depends=$(field Depends)
  echo "Depends: $depends"
  for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libhidapi-hidraw0 libssl3; do
    tr ',' '\n' <<<"$depends" | sed 's/^ *//' | grep -q "^$p (>= [^)]*)$" \
      || fail "Depends lacks a versioned $p"
  done

  dpkg-deb -e "$deb" "$work/control"
  [ -x "$work/control/postinst" ] || fail "no executable postinst"

  dpkg-deb -x "$deb" "$work/root"
  local release changelog
  release=$(grep -o '<release version="[^"]*"' "$work/root/usr/share/metainfo/$app_id.metainfo.xml" | head -1 | cut -d'"' -f2)
  changelog=$(gzip -dc "$work/root/usr/share/doc/servo-programmer/changelog.gz" | head -1 | sed 's/.*(\(.*\)).*/\1/')
  [ "$release" = "$version" ] || fail "the AppStream metadata's newest release is $release, the package $version"
  [ "$changelog" = "$version" ] || fail "the changelog's newest entry is $changelog, the package $version"
  for page in "$work"/root/usr/share/man/man1/*.gz; do
    gzip -t "$page" || fail "$page is no gzip file"
  done
}

# From an extracted tree, with the libraries of the system and no display at all.
check_runs() {
  dpkg-deb -x "$deb" "$work/root"
  local bin out
  for program in servo-programmer servo-cli servo-fwpack; do
    bin="$work/root/usr/bin/$program"
    ! ldd "$bin" | grep 'not found' || fail "$program needs a library the system lacks"
  done
  for program in servo-programmer servo-cli; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u LD_LIBRARY_PATH \
          "$work/root/usr/bin/$program" --version 2>&1) || { echo "$out"; fail "$program --version failed"; }
    [ "$out" = "$program $version" ] || fail "$program --version said '$out', not '$program $version'"
  done

  # The maintainer script in a system without a running udev (a container, a chroot): it succeeds
  # and leaves udev alone. A stub udevadm first on the PATH records any call.
  if [ ! -S /run/udev/control ]; then
    mkdir "$work/stub"
    printf '#!/bin/sh\necho "$@" >> "%s/udevadm.calls"\n' "$work" > "$work/stub/udevadm"
    chmod +x "$work/stub/udevadm"
    dpkg-deb -e "$deb" "$work/control"
    PATH="$work/stub:$PATH" "$work/control/postinst" configure || fail "postinst failed without udev"
    [ ! -e "$work/udevadm.calls" ] || fail "postinst called udevadm without udev: $(cat "$work/udevadm.calls")"
  fi
}

# The udev rule: udevadm verify where udev has it, else a parse of every rule's key, operator and value.
check_udev_rule() {
  local rules=$1
  if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
    udevadm verify --resolve-names=never "$rules"
    return
  fi
  local match='ACTION|DEVPATH|KERNEL|KERNELS|SUBSYSTEM|SUBSYSTEMS|DRIVER|DRIVERS|ATTRS\{[^}]+\}|TAGS|TEST(\{[0-7]+\})?|PROGRAM|RESULT|CONST\{[a-z]+\}'
  local assign='OWNER|GROUP|MODE|SECLABEL\{[^}]+\}|RUN(\{[a-z]+\})?|LABEL|GOTO|OPTIONS'
  local either='NAME|SYMLINK|ATTR\{[^}]+\}|SYSCTL\{[^}]+\}|ENV\{[^}]+\}|TAG|IMPORT(\{[a-z]+\})?'
  local pair='^[[:space:]]*([A-Z]+(\{[^}]*\})?)[[:space:]]*(==|!=|\+=|-=|:=|=)[[:space:]]*"([^"]*)"[[:space:]]*(,|$)'
  local n=0 line rest key op rules_seen=0 joined="" adapter=0
  local adapter_rule='ATTRS\{idVendor\}=="0471".*ATTRS\{idProduct\}=="13aa".*TAG\+="uaccess"'
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    if [[ $line == *\\ ]]; then joined+="${line%\\}"; continue; fi
    line="$joined$line" joined=""
    [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
    rest=$line
    local assigns=0
    while [ -n "${rest//[[:space:]]/}" ]; do
      [[ $rest =~ $pair ]] || fail "$rules:$n: cannot parse '$rest'"
      key=${BASH_REMATCH[1]} op=${BASH_REMATCH[3]}
      rest=${rest:${#BASH_REMATCH[0]}}
      if [[ $op == "==" || $op == "!=" ]]; then
        [[ $key =~ ^($match|$either)$ ]] || fail "$rules:$n: $key cannot be matched"
      else
        [[ $key =~ ^($assign|$either)$ ]] || fail "$rules:$n: $key cannot be assigned"
        assigns=$((assigns + 1))
      fi
    done
    [ $assigns -gt 0 ] || fail "$rules:$n: a rule without an assignment does nothing"
    rules_seen=$((rules_seen + 1))
    [[ $line =~ $adapter_rule ]] && adapter=1
  done < "$rules"
  [ $rules_seen -gt 0 ] || fail "$rules holds no rule"
  # sysfs shows the ids in lower case; a rule with upper-case digits never matches.
  [ $adapter -eq 1 ] || fail "$rules does not give the adapter 0471:13aa to the seat's user"
  echo "$rules: $rules_seen rule(s) parsed"
}

check_metadata() {
  need desktop-file-validate
  need appstreamcli
  dpkg-deb -x "$deb" "$work/root"
  desktop-file-validate "$work/root/usr/share/applications/servo-programmer.desktop"
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/$app_id.metainfo.xml"
  grep -q '<modalias>usb:v0471p13AA\*</modalias>' "$work/root/usr/share/metainfo/$app_id.metainfo.xml" \
    || fail "the AppStream metadata does not name the adapter's modalias"
  check_udev_rule "$work/root/usr/lib/udev/rules.d/70-servo-adapter.rules"
}

case $check in
  lintian) check_lintian ;;
  files) check_files ;;
  runs) check_runs ;;
  metadata) check_metadata ;;
  *) fail "unknown check $check" ;;
esac
