# bash completion for korinte-cli                                    -*- shell-script -*-
# Completes the commands, their options, drive names, COM1 to COM8 and the machine's serial
# ports. Needs the bash-completion package, which loads this file on first use.

_korinte_cli_commands="ports list check get put delete backup restore verify backups prune receive-data send-data doctor raw"
_korinte_cli_common_options="--port --speed --ir --trace -q --quiet -h --help -v --version"
_korinte_cli_drives="S1: S2: S3: S4: S5: S6: S7: S8: S9: F0: F1: FM0: FM1: FM2: FM3: FM4: FM5: FM6: FM7: FM8: FM9:"
_korinte_cli_coms="COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8"
_korinte_cli_speeds="300 600 1200 2400 4800 9600 19200"
_korinte_cli_kinds="P D M R S T B"
_korinte_cli_raw_commands="CFV CFF CFD CFC CFU CLE"
# Where serial ports are looked for, expanded at completion time (by-id names first: they stay
# the same when a USB adapter is plugged in again).
_korinte_cli_port_patterns=("/dev/serial/by-id/*" "/dev/ttyS*" "/dev/ttyUSB*" "/dev/ttyACM*")

_korinte_cli_command_options() {
    case $1 in
    ports) echo "--assign --json" ;;
    list | check) echo "--json" ;;
    put) echo "--json --as" ;;
    get) echo "-o --output --json" ;;
    delete) echo "--yes --json" ;;
    restore) echo "--yes --json --skip-damaged --unfinished" ;;
    backup) echo "-o --output --continue --changed --json" ;;
    verify) echo "--device --json" ;;
    backups) echo "-o --output --json" ;;
    prune) echo "--keep -o --output --yes --json" ;;
    raw) echo "--json" ;;
    receive-data) echo "--kind -o --output --json" ;;
    send-data) echo "--kind --json" ;;
    doctor) echo "--save --json" ;;
    esac
}

_korinte_cli_serial_ports() {
    local pattern
    for pattern in "${_korinte_cli_port_patterns[@]}"; do
        compgen -G "$pattern"
    done
}

_korinte_cli() {
    local cur prev words cword split
    _init_completion -s -n : || return

    # The command is the first word that is neither an option nor an option's value; the words
    # after it (options aside) are its arguments.
    local i command="" assign="" arguments=()
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        --port | --speed | --trace | -o | --output | --kind | --keep | --as) ((i++)) ;;
        --assign) assign=1 ;;
        -*) ;;
        *)
            if [[ -z $command ]]; then
                command=${words[i]}
            else
                arguments+=("${words[i]}")
            fi
            ;;
        esac
    done

    case $prev in
    --port)
        COMPREPLY=($(compgen -W "$_korinte_cli_coms $(_korinte_cli_serial_ports)" -- "$cur"))
        __ltrim_colon_completions "$cur"
        return
        ;;
    --speed)
        COMPREPLY=($(compgen -W "$_korinte_cli_speeds" -- "$cur"))
        return
        ;;
    --kind)
        COMPREPLY=($(compgen -W "$_korinte_cli_kinds" -- "$cur"))
        return
        ;;
    --trace)
        _filedir
        return
        ;;
    --keep | --as)
        return
        ;;
    -o | --output)
        if [[ $command == receive-data ]]; then
            _filedir
        else
            _filedir -d
        fi
        return
        ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        local options=$_korinte_cli_common_options
        if [[ -n $command ]]; then
            options+=" $(_korinte_cli_command_options "$command")"
        else
            options+=" --assign --json -o --output --yes --continue --changed --skip-damaged --unfinished --kind --save --device --keep --as"
        fi
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$_korinte_cli_commands" -- "$cur"))
        return
    fi

    local position=${#arguments[@]}
    case $command in
    ports)
        if [[ -n $assign && $position -eq 0 ]]; then
            COMPREPLY=($(compgen -W "$_korinte_cli_coms" -- "$cur"))
        elif [[ -n $assign && $position -eq 1 ]]; then
            COMPREPLY=($(compgen -W "$(_korinte_cli_serial_ports)" -- "$cur"))
        fi
        ;;
    list | check | get | delete)
        [[ $position -eq 0 ]] && COMPREPLY=($(compgen -W "$_korinte_cli_drives" -- "$cur"))
        ;;
    put)
        if [[ $position -eq 0 ]]; then
            COMPREPLY=($(compgen -W "$_korinte_cli_drives" -- "$cur"))
        else
            _filedir
        fi
        ;;
    restore | verify)
        [[ $position -eq 0 ]] && _filedir -d
        ;;
    send-data)
        [[ $position -eq 0 ]] && _filedir
        ;;
    raw)
        [[ $position -eq 0 ]] && COMPREPLY=($(compgen -W "$_korinte_cli_raw_commands" -- "$cur"))
        ;;
    esac
    __ltrim_colon_completions "$cur"
} &&
    complete -F _korinte_cli korinte-cli
