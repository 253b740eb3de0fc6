#!/usr/bin/env bash
# Tries korinte without the hardware: installs what is needed, builds, starts the virtual Zaurus
# (korinte-sim) with the sample device on COM1, then the program. The sim stops when the program
# ends. Everything the demo writes lives in its own folder (printed below); your own korinte
# settings are not touched.
#
#   ./demo.sh            run the demo (needs a display; under xvfb-run it runs headless)
#   ./demo.sh --smoke    start everything, check that both programs are up, stop after a few
#                        seconds (uses xvfb-run when there is no display)
set -euo pipefail
cd "$(dirname "$0")"
repo=$(pwd)

smoke=0
case "${1:-}" in
--smoke) smoke=1 ;;
"") ;;
*)
    sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac

if [ "$smoke" -eq 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
    [ -z "${KORINTE_DEMO_UNDER_XVFB:-}" ]; then
    tools/setup-debian.sh
    exec env KORINTE_DEMO_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

tools/setup-debian.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --target korinte korinte-sim
program="$repo/$build_dir/app/korinte"
sim_program="$repo/$build_dir/sim/korinte-sim"

# The demo's own folders: settings, the program's working folder and the device.
demo_dir=${KORINTE_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/korinte-demo}
export XDG_CONFIG_HOME="$demo_dir/config"
export XDG_DATA_HOME="$demo_dir/data"
settings_folder="$XDG_CONFIG_HOME/korinte"
device_dir="$demo_dir/device"
mkdir -p "$settings_folder/dosdevices" "$XDG_DATA_HOME/korinte"
# A fresh copy of the sample device every run; the sim writes the PC's changes into it.
rm -rf "$device_dir"
cp -r "$repo/sim/sample-device" "$device_dir"
# A copy carries the moment of the copy: the files get back the dates they carry on the device.
grep -v '^#' "$device_dir/file-dates.txt" | while IFS="$(printf '\t')" read -r file date; do
    touch -d "$date" "$device_dir/$file"
done
# Only COM1 leads anywhere: the other ports (and the port test's probes) find nothing, so the
# demo never opens a real serial port.
for n in 2 3 4 5 6 7 8; do
    ln -sfn "$demo_dir/no-such-port/com$n" "$settings_folder/dosdevices/com$n"
done

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/korinte-demo.XXXXXX")
sim_log="$demo_dir/korinte-sim.log"
sim_pid=""
program_pid=""
cleanup() {
    trap - EXIT INT TERM
    exec 3>&-
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$run_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The sim reads its commands (the device's own keys) from a pipe that this script feeds.
mkfifo "$run_dir/device-keys"
"$sim_program" --device "$device_dir" --in-place --port 1 --settings-folder "$settings_folder" \
    --save-received "$demo_dir/device-received.txt" \
    <"$run_dir/device-keys" 2>"$sim_log" &
sim_pid=$!
exec 3>"$run_dir/device-keys"

for _ in $(seq 50); do
    grep -q "COM1 is" "$sim_log" 2>/dev/null && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
done
if ! grep -q "COM1 is" "$sim_log" 2>/dev/null; then
    echo "korinte-sim did not start:" >&2
    cat "$sim_log" >&2
    exit 1
fi

cat <<EOF

  The virtual Zaurus is on COM1: $(sed -n 's/^korinte-sim: COM1 is \([^ ]*\).*/\1/p' "$sim_log")
  Its drives S1: and FM0: are the folders in $device_dir
  (S1:予定表.TXT has a Japanese name). Your uploads land in $XDG_DATA_HOME/korinte/
  The device's log: $sim_log

  Try it: テストベンチ -> pick S1: or FM0:, press 【ﾌｧｲﾙ情報取得】RFF + ﾌｧｲﾙ名, select lines,
  then 【ｱｯﾌﾟﾛｰﾄﾞ】RFU, 【ﾌｧｲﾙ削除】RFC, or 転送ﾌｧｲﾙ選択 + 【ﾀﾞｳﾝﾛｰﾄﾞ】RFD.

  Data communication (機能別通信 PC->ZAU / ZAU->PC): on a real Zaurus you press the device's
  execute key as the program's steps say. Here you type the device's side in THIS terminal:
    ZAU->PC  click 開始(G), then type   send-text      (cable, ENV: ｵﾌﾟｼｮﾝﾎﾟｰﾄ15)
                                        send-framed    (infrared, ENV: 光通信)
    PC->ZAU  first type                 receive-text   (cable)
                                        receive-framed (infrared)
             then click 開始(G). What the device received goes to
             $demo_dir/device-received.txt
  The device sends the schedule in sim/sample-device/datacomm/schedule.txt.
  Other keys: status, stop, drop (the line drops for a second), fault SPEC (korinte-sim --help).

EOF

"$program" &
program_pid=$!

if [ "$smoke" -eq 1 ]; then
    sleep 4
    kill -0 "$program_pid" 2>/dev/null || {
        echo "smoke check: korinte did not stay up" >&2
        exit 1
    }
    kill -0 "$sim_pid" 2>/dev/null || {
        echo "smoke check: korinte-sim did not stay up" >&2
        exit 1
    }
    echo "smoke check: korinte and korinte-sim are running; stopping them."
    exit 0
fi

# Forward what the user types to the device until the program ends.
if [ -t 0 ]; then
    echo "Type the device's keys here (the demo ends when korinte is closed):"
    while kill -0 "$program_pid" 2>/dev/null; do
        status=0
        IFS= read -r -t 1 line || status=$?
        if [ "$status" -eq 0 ]; then
            [ -n "$line" ] && printf '%s\n' "$line" >&3
        elif [ "$status" -le 128 ]; then
            break # end of input: just wait for the program
        fi
    done
fi
wait "$program_pid" || true
program_pid=""
echo "korinte ended; stopping the virtual Zaurus."
