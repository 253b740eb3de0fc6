# fish completion for korinte-cli: the commands, their options, drive names, COM1 to COM8 and
# the machine's serial ports.

set -l commands ports list check get put delete backup restore verify backups prune receive-data send-data doctor raw
set -l drives S1: S2: S3: S4: S5: S6: S7: S8: S9: F0: F1: FM0: FM1: FM2: FM3: FM4: FM5: FM6: FM7: FM8: FM9:

# COM1 to COM8, then the serial ports present now (by-id names first: they stay the same when a
# USB adapter is plugged in again).
function __korinte_cli_ports
    printf '%s\n' COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8
    __korinte_cli_serial_ports
end

function __korinte_cli_serial_ports
    for port in /dev/serial/by-id/* /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*
        printf '%s\n' $port
    end
end

# The command on the line and its arguments so far, options and their values left out.
function __korinte_cli_words
    set -l tokens (commandline -opc)
    set -e tokens[1]
    set -l skip 0
    for token in $tokens
        if test $skip -eq 1
            set skip 0
            continue
        end
        switch $token
            case --port --speed --trace -o --output --kind --keep --as
                set skip 1
            case '-*'
            case '*'
                echo $token
        end
    end
end

# True when the word being completed is argument number $argv[2] (0 is the first) of one of
# the commands $argv[3..].
function __korinte_cli_argument
    set -l words (__korinte_cli_words)
    test (count $words) -ge 1; or return 1
    contains -- $words[1] $argv[2..-1]; or return 1
    test (math (count $words) - 1) -eq $argv[1]
end

function __korinte_cli_assigning
    contains -- --assign (commandline -opc)
end

complete -c korinte-cli -f

complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a ports -d "COM1 to COM8 and the machine's serial ports"
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a list -d 'list the files of a drive'
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a check -d 'whether a file exists on the device'
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a get -d 'copy device files to the PC'
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a put -d 'copy PC files into a drive'
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a delete -d 'delete device files'
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a backup -d 'copy every file of every drive'
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a restore -d 'send a backup back to the device'
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a verify -d 'check a backup folder against its manifest'
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a backups -d 'list the backups, newest first'
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a prune -d 'remove all but the newest complete backups'
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a receive-data -d "receive an application's data"
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a send-data -d 'send a file of application data'
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a doctor -d 'find what keeps the device from answering'
complete -c korinte-cli -n "not __fish_seen_subcommand_from $commands" -a raw -d "send one command, print the answer"

complete -c korinte-cli -l port -x -a '(__korinte_cli_ports)' -d 'COM1..COM8 or a device path'
complete -c korinte-cli -l speed -x -a '300 600 1200 2400 4800 9600 19200' -d 'line speed for the cable'
complete -c korinte-cli -l ir -d 'use the infrared adapter (9600 8O1)'
complete -c korinte-cli -l trace -r -F -d 'write every byte in and out to FILE'
complete -c korinte-cli -s q -l quiet -d 'no progress and no messages but errors'
complete -c korinte-cli -s h -l help -d 'print the help and end'
complete -c korinte-cli -s v -l version -d 'print the version and end'

complete -c korinte-cli -n '__fish_seen_subcommand_from ports list check get put delete backups backup restore verify prune receive-data send-data doctor raw' -l json -d 'results as JSON'
complete -c korinte-cli -n '__fish_seen_subcommand_from doctor' -l save -d 'keep the connection and speed that answered'
complete -c korinte-cli -n '__fish_seen_subcommand_from ports' -l assign -d 'point COMn at PATH'
complete -c korinte-cli -n '__fish_seen_subcommand_from get backup' -s o -l output -x -a '(__fish_complete_directories)' -d 'the folder to write'
complete -c korinte-cli -n '__fish_seen_subcommand_from backups prune' -s o -l output -x -a '(__fish_complete_directories)' -d 'the folder of backups'
complete -c korinte-cli -n '__fish_seen_subcommand_from receive-data' -s o -l output -r -F -d 'the file to write'
complete -c korinte-cli -n '__fish_seen_subcommand_from delete restore prune' -l yes -d 'do not ask first'
complete -c korinte-cli -n '__fish_seen_subcommand_from backup' -l continue -d 'continue the newest unfinished backup'
complete -c korinte-cli -n '__fish_seen_subcommand_from backup' -l changed -d 'take unchanged files from the newest complete backup'
complete -c korinte-cli -n '__fish_seen_subcommand_from restore' -l skip-damaged -d 'restore every file that verifies'
complete -c korinte-cli -n '__fish_seen_subcommand_from restore' -l unfinished -d 'restore what an unfinished backup received whole'
complete -c korinte-cli -n '__fish_seen_subcommand_from verify' -l device -d 'also compare with the device'
complete -c korinte-cli -n '__fish_seen_subcommand_from prune' -l keep -x -d 'how many complete backups to keep'
complete -c korinte-cli -n '__fish_seen_subcommand_from put' -l as -x -d 'the device name the one file is sent under'
complete -c korinte-cli -n '__fish_seen_subcommand_from receive-data send-data' -l kind -x -d 'the device function the steps name' -a '
    P\t"PC link"
    D\t"handwritten memo"
    M\t"business cards"
    R\t"report"
    S\t"schedule"
    T\t"telephone book"
    B\t"PC link (as P)"'

complete -c korinte-cli -n "__korinte_cli_argument 0 list check get put delete" -a "$drives" -d drive
complete -c korinte-cli -n '__korinte_cli_assigning; and __korinte_cli_argument 0 ports' -a 'COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8'
complete -c korinte-cli -n '__korinte_cli_assigning; and __korinte_cli_argument 1 ports' -a '(__korinte_cli_serial_ports)'
complete -c korinte-cli -n 'not __korinte_cli_argument 0 put; and __fish_seen_subcommand_from put' -F
complete -c korinte-cli -n '__korinte_cli_argument 0 send-data' -F
complete -c korinte-cli -n '__korinte_cli_argument 0 restore verify' -a '(__fish_complete_directories)'
complete -c korinte-cli -n '__korinte_cli_argument 0 raw' -a 'CFV CFF CFD CFC CFU CLE'
