#!/usr/bin/env bash
# Checks korinte-cli's shell completion.
#   completion_test.sh COMPLETIONS_DIR
# bash: the completion function is called as bash-completion calls it, on a table of command
# lines, with serial ports from a fixture folder. fish: the same questions through
# `complete -C`. zsh: the file parses (zsh's completion needs a terminal to run).
set -euo pipefail
dir=$(cd "$1" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/korinte-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
need() {
    command -v "$1" >/dev/null || {
        echo "FAIL: $1 is not installed (tools/setup-debian.sh installs it)" >&2
        exit 1
    }
}
need fish
need zsh
bash_completion=/usr/share/bash-completion/bash_completion
[ -r "$bash_completion" ] || {
    echo "FAIL: bash-completion is not installed (tools/setup-debian.sh installs it)" >&2
    exit 1
}

# A machine with three serial ports, and a working folder with a file and a folder.
mkdir -p "$work/dev/serial/by-id" "$work/cwd/backup-1"
touch "$work/dev/ttyUSB0" "$work/dev/ttyACM0" "$work/cwd/notes.txt"
ln -s ../../ttyUSB0 "$work/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0"
by_id=$work/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0
ports="$by_id $work/dev/ttyUSB0 $work/dev/ttyACM0"
coms="COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8"
drives="S1: S2: S3: S4: S5: S6: S7: S8: S9: F0: F1: FM0: FM1: FM2: FM3: FM4: FM5: FM6: FM7: FM8: FM9:"
commands="ports list check get put delete backup restore verify backups prune receive-data send-data doctor raw"

sorted() { tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' '; }

# The completions bash offers for the last word of LINE, sorted, one space apart. COMP_WORDS is
# split as readline splits it: at blanks, and with ':' and '=' as words of their own.
bash_complete() {
    local line=$1
    (
        cd "$work/cwd"
        # shellcheck disable=SC1090
        source "$bash_completion"
        # shellcheck disable=SC1091
        source "$dir/korinte-cli.bash"
        # shellcheck disable=SC2034
        _korinte_cli_port_patterns=("$work/dev/serial/by-id/*" "$work/dev/ttyS*" "$work/dev/ttyUSB*"
            "$work/dev/ttyACM*")
        local words=() word
        for word in $line; do
            while [[ $word =~ ^([^:=]*)([:=]+)(.*)$ ]]; do
                [ -n "${BASH_REMATCH[1]}" ] && words+=("${BASH_REMATCH[1]}")
                words+=("${BASH_REMATCH[2]}")
                word=${BASH_REMATCH[3]}
            done
            [ -n "$word" ] && words+=("$word")
        done
        [[ $line == *" " ]] && words+=("")
        COMP_WORDS=("${words[@]}")
        COMP_CWORD=$((${#words[@]} - 1))
        COMP_LINE=$line
        COMP_POINT=${#line}
        COMPREPLY=()
        _korinte_cli korinte-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf '%s\n' "${COMPREPLY[@]}" | sed 's:/$::' | tr '\n' ' ' | sorted
    )
}

# The completions fish offers for LINE (the candidates, without their descriptions).
fish_complete() {
    (cd "$work/cwd" && fish --no-config -c "source '$dir/korinte-cli.fish'; complete -C '$1'") |
        cut -f1 | sed 's:/$::' | tr '\n' ' ' | sorted
}

# line | what bash offers (a | between cases). Serial ports come from the fixture.
bash_cases=(
    "korinte-cli |$commands"
    "korinte-cli re|receive-data restore"
    "korinte-cli list --|--help --ir --json --port --quiet --speed --trace --version"
    "korinte-cli get -|-h -o -q -v --help --ir --json --output --port --quiet --speed --trace --version"
    "korinte-cli check -|-h -q -v --help --ir --json --port --quiet --speed --trace --version"
    "korinte-cli backup --c|--changed --continue"
    "korinte-cli verify |backup-1"
    "korinte-cli verify backup-1 --|--device --help --ir --json --port --quiet --speed --trace --version"
    "korinte-cli backups --|--help --ir --json --output --port --quiet --speed --trace --version"
    "korinte-cli prune --|--help --ir --json --keep --output --port --quiet --speed --trace --version --yes"
    "korinte-cli prune --keep |"
    "korinte-cli prune --keep 3 -o |backup-1"
    "korinte-cli b|backup backups"
    "korinte-cli restore --j|--json"
    "korinte-cli send-data --j|--json"
    "korinte-cli receive-data --k|--kind"
    "korinte-cli --port |$coms $ports"
    "korinte-cli --port=CO|$coms"
    "korinte-cli list --port $work/dev/tty|$work/dev/ttyACM0 $work/dev/ttyUSB0"
    "korinte-cli --speed 1|1200 19200"
    "korinte-cli receive-data --kind |B D M P R S T"
    "korinte-cli list S|S1: S2: S3: S4: S5: S6: S7: S8: S9:"
    "korinte-cli --port COM1 delete FM|FM0: FM1: FM2: FM3: FM4: FM5: FM6: FM7: FM8: FM9:"
    "korinte-cli check FM1|FM1:"
    "korinte-cli list S1: |"
    "korinte-cli put S1: |backup-1 notes.txt"
    "korinte-cli get S1: MEMO.TXT -o |backup-1"
    "korinte-cli restore |backup-1"
    "korinte-cli send-data |backup-1 notes.txt"
    "korinte-cli ports |"
    "korinte-cli ports --assign |$coms"
    "korinte-cli ports --assign COM1 |$ports"
    "korinte-cli raw CF|CFC CFD CFF CFU CFV"
    "korinte-cli d|delete doctor"
    "korinte-cli doctor --|--help --ir --json --port --quiet --save --speed --trace --version"
    "korinte-cli doctor |"
    "korinte-cli put --|--as --help --ir --json --port --quiet --speed --trace --version"
    "korinte-cli put --as |"
    "korinte-cli put --as MEMO.TXT |$drives"
)
for case in "${bash_cases[@]}"; do
    line=${case%%|*}
    want=$(sorted <<<"${case#*|}")
    got=$(bash_complete "$line")
    [ "$got" = "$want" ] || fail "bash, '$line': offers '$got', not '$want'"
done

# The installed files look for ports in the machine's own places.
grep -q '"/dev/serial/by-id/\*" "/dev/ttyS\*" "/dev/ttyUSB\*" "/dev/ttyACM\*"' \
    "$dir/korinte-cli.bash" || fail "bash: the serial ports are not looked for under /dev"

fish --no-config --no-execute "$dir/korinte-cli.fish" 2>"$work/fish.log" ||
    fail "fish cannot parse korinte-cli.fish: $(cat "$work/fish.log")"
fish_cases=(
    "korinte-cli |$commands"
    "korinte-cli list |$drives"
    "korinte-cli --port COM1 check F|F0: F1: FM0: FM1: FM2: FM3: FM4: FM5: FM6: FM7: FM8: FM9:"
    "korinte-cli check S1: |"
    "korinte-cli --speed 1|1200 19200"
    "korinte-cli send-data --kind |B D M P R S T"
    "korinte-cli list --|--help --ir --json --port --quiet --speed --trace --version"
    "korinte-cli get --|--help --ir --json --output --port --quiet --speed --trace --version"
    "korinte-cli ports --assign |$coms"
    "korinte-cli put S1: |backup-1 notes.txt"
    "korinte-cli raw |CFC CFD CFF CFU CFV CLE"
    "korinte-cli backup --c|--changed --continue"
    "korinte-cli verify |backup-1"
    "korinte-cli verify backup-1 --d|--device"
    "korinte-cli prune --|--help --ir --json --keep --output --port --quiet --speed --trace --version --yes"
    "korinte-cli doctor --|--help --ir --json --port --quiet --save --speed --trace --version"
    "korinte-cli put --a|--as"
    "korinte-cli put --as MEMO.TXT |$drives"
)
for case in "${fish_cases[@]}"; do
    line=${case%%|*}
    want=$(sorted <<<"${case#*|}")
    got=$(fish_complete "$line")
    [ "$got" = "$want" ] || fail "fish, '$line': offers '$got', not '$want'"
done
# COM1 to COM8 and then whatever serial ports the machine has, each of them there.
for com in $coms; do
    [[ " $(fish_complete 'korinte-cli --port ') " == *" $com "* ]] || fail "fish: --port lacks $com"
done
for port in $(fish_complete 'korinte-cli --port '); do
    [[ $port == COM[1-8] || -e $port ]] || fail "fish: --port offers $port, which is not there"
done

zsh -n "$dir/_korinte-cli" 2>"$work/zsh.log" ||
    fail "zsh cannot parse _korinte-cli: $(cat "$work/zsh.log")"
head -1 "$dir/_korinte-cli" | grep -qx '#compdef korinte-cli' ||
    fail "_korinte-cli does not start with #compdef korinte-cli"

# korinte-mount: its options, the ports, the speeds, and folders for the mount point.
bash_complete_mount() {
    local line=$1
    (
        cd "$work/cwd"
        # shellcheck disable=SC1090
        source "$bash_completion"
        # shellcheck disable=SC1091
        source "$dir/korinte-mount.bash"
        # shellcheck disable=SC2034
        _korinte_mount_port_patterns=("$work/dev/serial/by-id/*" "$work/dev/ttyS*" "$work/dev/ttyUSB*"
            "$work/dev/ttyACM*")
        read -ra COMP_WORDS <<<"$line"
        [[ $line == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$line
        COMP_POINT=${#line}
        COMPREPLY=()
        _korinte_mount korinte-mount "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf '%s\n' "${COMPREPLY[@]}" | sed 's:/$::' | tr '\n' ' ' | sorted
    )
}
mount_bash_cases=(
    "korinte-mount -|--help --port --speed --version -f -o"
    "korinte-mount --port |$coms $ports"
    "korinte-mount --speed 1|1200 19200"
    "korinte-mount -o |ro"
    "korinte-mount -f |backup-1"
    "korinte-mount --port COM1 b|backup-1"
)
for case in "${mount_bash_cases[@]}"; do
    line=${case%%|*}
    want=$(sorted <<<"${case#*|}")
    got=$(bash_complete_mount "$line")
    [ "$got" = "$want" ] || fail "bash, '$line': offers '$got', not '$want'"
done
fish --no-config --no-execute "$dir/korinte-mount.fish" 2>"$work/fish.log" ||
    fail "fish cannot parse korinte-mount.fish: $(cat "$work/fish.log")"
mount_fish_complete() {
    (cd "$work/cwd" && fish --no-config -c "source '$dir/korinte-mount.fish'; complete -C '$1'") |
        cut -f1 | sed 's:/$::' | tr '\n' ' ' | sorted
}
mount_fish_cases=(
    "korinte-mount --speed 1|1200 19200"
    "korinte-mount -o |ro"
    "korinte-mount |backup-1"
)
for case in "${mount_fish_cases[@]}"; do
    line=${case%%|*}
    want=$(sorted <<<"${case#*|}")
    got=$(mount_fish_complete "$line")
    [ "$got" = "$want" ] || fail "fish, '$line': offers '$got', not '$want'"
done
zsh -n "$dir/_korinte-mount" 2>"$work/zsh.log" ||
    fail "zsh cannot parse _korinte-mount: $(cat "$work/zsh.log")"
head -1 "$dir/_korinte-mount" | grep -qx '#compdef korinte-mount' ||
    fail "_korinte-mount does not start with #compdef korinte-mount"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
