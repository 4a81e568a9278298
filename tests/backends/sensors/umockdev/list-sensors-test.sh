#!/usr/bin/env bash
# --list-sensors as a user runs it: on this machine, in umockdev's testbed with a phone's and a
# 2-in-1's devices faked at the real /sys paths, and with a device the user may not read.
# Usage: list-sensors-test.sh PROGRAM [without-qt]   (a program built without Qt lists no Qt sensors)
set -euo pipefail
program=$1
# What it says of Qt's sensors, with and without any; nothing in a build without Qt (an empty
# pattern is in every text).
qt_listed="Qt's sensors:" qt_none="Qt's sensors: compass"
[ "${2:-}" != without-qt ] || qt_listed="" qt_none=""
here=$(cd "$(dirname "$0")" && pwd)
failed=0

# expect NAME TEXT PATTERN...: every pattern (fixed strings) is in the text.
expect() {
  local name=$1 text=$2
  shift 2
  for pattern in "$@"; do
    if ! grep -qF -- "$pattern" <<<"$text"; then
      echo "list-sensors-test: $name: missing '$pattern' in:" >&2
      sed 's/^/  /' <<<"$text" >&2
      failed=1
    fi
  done
}

if compgen -G "/sys/bus/iio/devices/iio:device*" >/dev/null; then
  expect "this machine" "$("$program" --list-sensors)" "kernel sensors (/sys/bus/iio/devices):" \
    "  now:" "$qt_listed"
else
  expect "this machine" "$("$program" --list-sensors)" \
    "kernel sensors (/sys/bus/iio/devices): none" "$qt_none"
fi

expect "no device" "$(umockdev-run -- "$program" --list-sensors)" \
  "kernel sensors (/sys/bus/iio/devices): none"

expect "phone" "$(umockdev-run -d "$here/phone.umockdev" -- sh -c \
  'exec "$0" --list-sensors --config-dir "$UMOCKDEV_DIR/config"' "$program")" \
  "  mxc4005 (iio:device0): accelerometer (in_accel_x_raw in_accel_y_raw in_accel_z_raw, turned by mount_matrix), 12.5 Hz" \
  "  af8133j (iio:device1): magnetometer (in_magn_x_raw in_magn_y_raw in_magn_z_raw, turned by mount_matrix), 25 Hz" \
  "  now: the camera looks 0.0° from magnetic north (uncalibrated: turn the device in a figure eight in the app), gravity (0.00, -1.00, 0.00) g, the camera 0.0° above the horizon" \
  "  sensors: heading from the kernel's magnetometer af8133j (iio:device1), gravity from the kernel's accelerometer mxc4005 (iio:device0)"

expect "2-in-1" "$(umockdev-run -d "$here/two-in-one.umockdev" -- sh -c \
  'exec "$0" --list-sensors --config-dir "$UMOCKDEV_DIR/config"' "$program")" \
  "  accel_3d (iio:device1): accelerometer (in_accel_x_raw in_accel_y_raw in_accel_z_raw, turned by ACCEL_MOUNT_MATRIX), 10 Hz" \
  "  gyro_3d (iio:device2): gyroscope (in_anglvel_x_raw in_anglvel_y_raw in_anglvel_z_raw), 10 Hz" \
  "  magn_3d (iio:device3): magnetometer (in_magn_x_raw in_magn_y_raw in_magn_z_raw), 10 Hz" \
  "gravity (0.00, -1.00, 0.00) g" \
  "  sensors: heading from the kernel's magnetometer magn_3d (iio:device3) with the gyroscope gyro_3d (iio:device2), gravity from the kernel's accelerometer accel_3d (iio:device1)"

# The superuser reads whatever the mode says: the refusal is tried as nobody.
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/tmp)
device='$UMOCKDEV_DIR/sys/devices/platform/soc/1c2b000.i2c/i2c-1/1-0015/iio:device0'
for unreadable in /in_accel_x_raw ""; do
  expect "unreadable device0$unreadable" "$("${as_user[@]}" umockdev-run -d "$here/phone.umockdev" -- sh -c \
    "chmod 000 \"$device$unreadable\"; \"\$0\" --list-sensors --config-dir \"\$UMOCKDEV_DIR/config\";
     chmod 755 \"$device$unreadable\"" "$program")" \
    "cannot read /sys/bus/iio/devices/iio:device0$unreadable (permission denied); to let every user read the kernel's sensors, add the udev rule SUBSYSTEM==\"iio\", RUN+=\"/bin/chmod -R a+rX /sys%p\" to /etc/udev/rules.d/60-umbrascope-iio.rules and run udevadm trigger --subsystem-match=iio" \
    "  af8133j (iio:device1): magnetometer" "gravity from the arrow keys and the mouse"
done

[ "$failed" -eq 0 ] && echo "list-sensors-test: passed"
exit "$failed"
