# bash completion for korinte-mount: its options, COM1 to COM8 and the machine's serial ports,
# the line speeds, and folders for the mount point.

_korinte_mount_port_patterns=("/dev/serial/by-id/*" "/dev/ttyS*" "/dev/ttyUSB*" "/dev/ttyACM*")

_korinte_mount() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
    --port)
        local ports=(COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8) pattern port
        for pattern in "${_korinte_mount_port_patterns[@]}"; do
            for port in $pattern; do
                [ -e "$port" ] && ports+=("$port")
            done
        done
        mapfile -t COMPREPLY < <(compgen -W "${ports[*]}" -- "$cur")
        return
        ;;
    --speed)
        mapfile -t COMPREPLY < <(compgen -W "300 600 1200 2400 4800 9600 19200" -- "$cur")
        return
        ;;
    -o)
        mapfile -t COMPREPLY < <(compgen -W "ro" -- "$cur")
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--port --speed -o -f --help --version" -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
}
complete -o filenames -F _korinte_mount korinte-mount
