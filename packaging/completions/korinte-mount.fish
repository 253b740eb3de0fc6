# fish completion for korinte-mount: its options, COM1 to COM8 and the machine's serial ports,
# the line speeds, and folders for the mount point.

function __korinte_mount_ports
    printf '%s\n' COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8
    for port in /dev/serial/by-id/* /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*
        printf '%s\n' $port
    end
end

complete -c korinte-mount -f -a '(__fish_complete_directories)'
complete -c korinte-mount -l port -x -a '(__korinte_mount_ports)' -d 'the serial port'
complete -c korinte-mount -l speed -x -a '300 600 1200 2400 4800 9600 19200' -d 'the line speed'
complete -c korinte-mount -s o -x -a ro -d 'mount read only'
complete -c korinte-mount -s f -d 'stay in the foreground'
complete -c korinte-mount -l help -d 'show the options'
complete -c korinte-mount -l version -d 'show the version'
