# The layering of the rooms, checked on their sources (run with cmake -P, as a test):
#   every quoted include names its folder from the source root ("link/frames.h");
#   a logic room includes only the rooms below it (table below), never ui/, platform/, app/,
#   sim/, cli/, bench/, fuzz/ or tests/, and its Qt headers are Qt Core's;
#   platform/ (the services on Qt Core) includes services/ and link/, and cli/ (korinte-cli)
#   the logic rooms and platform/; their Qt headers are Qt Core's and Qt SerialPort's, never
#   Qt Widgets' or Qt Gui's, and neither includes ui/ or platform_widgets/;
#   platform_widgets/ (the dialogs on Qt Widgets) includes services/ only; ui/ the logic rooms
#   and platform_widgets/, never platform/ (the platform reaches it through services/
#   interfaces that app/ hands in); app/ the window's rooms; sim/ (the virtual device and its program) link/, services/, settings/ and platform/;
#   backup/, cli/, ui/ and mount/ reach the device only through pclink/device_operations.h,
#   never through the PC link's own exchanges (the headers in device_internals);
#   of the logic rooms only files/ includes the system's own headers (system_headers), where
#   each call on a PC file sits beside its Windows counterpart.
# ui/screenshots/ is a tool that builds its own world and is held to app/'s table.
# Usage: cmake -DSOURCE_DIR=<source root> -DQT_CORE_DIR=<the QtCore include folder>
#              -DQT_SERIAL_PORT_DIR=<the QtSerialPort include folder>
#              -DQT_GUI_DIR=<the QtGui include folder> -DQT_WIDGETS_DIR=<the QtWidgets one>
#              [-DEXPECTED=<file>] -P check_layering.cmake
# With EXPECTED, the check passes when it finds exactly the violations listed there, one a line
# (the check's own test, on a tree that breaks the rules).
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${QT_CORE_DIR}" OR NOT IS_DIRECTORY "${QT_SERIAL_PORT_DIR}"
   OR NOT IS_DIRECTORY "${QT_GUI_DIR}" OR NOT IS_DIRECTORY "${QT_WIDGETS_DIR}")
    message(FATAL_ERROR "check_layering: give SOURCE_DIR and the QtCore, QtSerialPort, QtGui and "
                        "QtWidgets include folders")
endif()

# What each logic room may include besides itself. An entry is a room or one header of it.
set(allowed_services "")
set(allowed_files services)
set(allowed_settings services)
set(allowed_link services settings)
set(allowed_pclink services settings files link)
set(allowed_datacomm services settings files link)
set(allowed_backup services settings files link pclink)
set(allowed_runner services settings files link pclink datacomm backup)
set(allowed_session services settings files link pclink datacomm backup runner)
set(logic_rooms services files settings link pclink datacomm backup runner session)
set(allowed_platform services link)
set(allowed_cli ${logic_rooms} platform)
set(allowed_mount ${logic_rooms} platform)
set(allowed_platform_widgets services)
set(allowed_ui ${logic_rooms} platform_widgets)
set(allowed_app ${logic_rooms} platform platform_widgets ui)
set(allowed_ui_screenshots ${allowed_app} sim tests)
set(allowed_sim services settings link platform)
set(checked_rooms ${logic_rooms} platform cli mount platform_widgets ui app sim)
# The PC link's own exchanges, which only pclink/ and the runner above it use.
set(device_internals pclink/file_commands.h pclink/upload.h pclink/download.h
    pclink/file_requests.h pclink/command_exchange.h)
set(device_clients backup cli ui mount)
# The system's headers for calls on files, which the logic reaches only through files/.
set(system_headers "^(unistd|fcntl|io|windows|dirent)\\.h$|^sys/")
set(system_callers files)

# The Qt modules each room may include: Qt Core, and for the two rooms korinte-cli is made of
# also Qt SerialPort.
set(QtCore_dir "${QT_CORE_DIR}")
set(QtSerialPort_dir "${QT_SERIAL_PORT_DIR}")
foreach(room IN LISTS logic_rooms)
    set(qt_modules_${room} QtCore)
    set(qt_text_${room} "a Qt Core header")
endforeach()
foreach(room IN ITEMS platform cli mount sim)
    set(qt_modules_${room} QtCore QtSerialPort)
    set(qt_text_${room} "a Qt Core or Qt SerialPort header")
endforeach()
set(QtGui_dir "${QT_GUI_DIR}")
set(QtWidgets_dir "${QT_WIDGETS_DIR}")
get_filename_component(qt_include_root "${QT_GUI_DIR}" DIRECTORY)
set(QtSvg_dir "${qt_include_root}/QtSvg")
set(QtTest_dir "${qt_include_root}/QtTest")
foreach(room IN ITEMS platform_widgets ui app)
    set(qt_modules_${room} QtCore QtGui QtWidgets QtSerialPort QtSvg)
    set(qt_text_${room} "a Qt Core, Gui, Widgets, SerialPort or Svg header")
endforeach()

set(violations "")
foreach(room IN LISTS checked_rooms)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${room}/*.h" "${SOURCE_DIR}/${room}/*.cpp")
    foreach(source IN LISTS sources)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        set(rules ${room})
        if(shown MATCHES "^ui/screenshots/")
            set(rules ui_screenshots)
            set(qt_modules_ui_screenshots ${qt_modules_ui} QtTest)
            set(qt_text_ui_screenshots "a header of the window's Qt modules or Qt Test")
        endif()
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*" "\\1;\\2"
                   parsed "${line}")
            list(GET parsed 0 delimiter)
            list(GET parsed 1 header)
            if(delimiter STREQUAL "\"")
                if(NOT header MATCHES "^([a-z_]+)/")
                    list(APPEND violations "${shown}: \"${header}\" does not name its folder")
                    continue()
                endif()
                set(target_room "${CMAKE_MATCH_1}")
                if(target_room STREQUAL room)
                    continue()
                endif()
                list(FIND device_clients "${room}" is_client)
                list(FIND device_internals "${header}" is_internal)
                if(NOT is_client EQUAL -1 AND NOT is_internal EQUAL -1)
                    list(APPEND violations "${shown}: ${room}/ reaches the device only through \
pclink/device_operations.h, not \"${header}\"")
                    continue()
                endif()
                list(FIND allowed_${rules} "${target_room}" as_room)
                list(FIND allowed_${rules} "${header}" as_header)
                if(as_room EQUAL -1 AND as_header EQUAL -1)
                    list(APPEND violations "${shown}: ${room}/ may not include \"${header}\"")
                endif()
            elseif(header MATCHES "${system_headers}")
                list(FIND logic_rooms "${room}" is_logic)
                list(FIND system_callers "${room}" is_caller)
                if(NOT is_logic EQUAL -1 AND is_caller EQUAL -1)
                    list(APPEND violations "${shown}: ${room}/ calls the system only through \
files/, not <${header}>")
                endif()
            elseif(header MATCHES "^Q")
                # Qt's headers: only those of the room's modules, named with their module
                # ("QtCore/QFile") or alone ("QFile").
                set(found FALSE)
                foreach(module IN LISTS qt_modules_${rules})
                    if(header MATCHES "^Qt[A-Za-z]+/")
                        if(header MATCHES "^${module}/(.+)")
                            set(candidate "${${module}_dir}/${CMAKE_MATCH_1}")
                        else()
                            continue()
                        endif()
                    else()
                        set(candidate "${${module}_dir}/${header}")
                    endif()
                    if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
                        set(found TRUE)
                    endif()
                endforeach()
                if(NOT found)
                    list(APPEND violations "${shown}: <${header}> is not ${qt_text_${rules}}")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

list(SORT violations)
if(EXPECTED)
    file(STRINGS "${EXPECTED}" expected)
    list(SORT expected)
    if(NOT violations STREQUAL expected)
        list(JOIN violations "\n  " found)
        list(JOIN expected "\n  " wanted)
        message(FATAL_ERROR "check_layering found:\n  ${found}\nbut expected:\n  ${wanted}")
    endif()
    list(LENGTH violations count)
    message(STATUS "check_layering found the ${count} expected violations")
    return()
endif()
if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "Layering broken:\n  ${text}")
endif()
list(JOIN checked_rooms ", " room_names)
message(STATUS "Layering holds in ${room_names}")
