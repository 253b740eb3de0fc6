# The layering of the rooms without widgets, checked on their sources (run with cmake -P, as a
# test):
#   every quoted include names its folder from the source root ("link/frames.h");
#   a logic room includes only the rooms below it (table below), never ui/, platform/, app/,
#   sim/, cli/, bench/, fuzz/ or tests/, and its Qt headers are Qt Core's;
#   platform/ (the services on Qt Core) includes services/ and link/, and cli/ (korinte-cli)
#   the logic rooms and platform/; their Qt headers are Qt Core's and Qt SerialPort's, never
#   Qt Widgets' or Qt Gui's, and neither includes ui/ or platform_widgets/.
# Usage: cmake -DSOURCE_DIR=<source root> -DQT_CORE_DIR=<the QtCore include folder>
#              -DQT_SERIAL_PORT_DIR=<the QtSerialPort include folder>
#              [-DEXPECTED=<file>] -P check_layering.cmake
# With EXPECTED, the check passes when it finds exactly the violations listed there, one a line
# (the check's own test, on a tree that breaks the rules).
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${QT_CORE_DIR}" OR NOT IS_DIRECTORY "${QT_SERIAL_PORT_DIR}")
    message(FATAL_ERROR "check_layering: give SOURCE_DIR, QT_CORE_DIR and QT_SERIAL_PORT_DIR")
endif()

# What each logic room may include besides itself. An entry is a room or one header of it.
set(allowed_services "")
set(allowed_files services)
set(allowed_settings services)
set(allowed_link services settings)
set(allowed_pclink services settings files link)
set(allowed_datacomm services settings files link pclink/data_communication.h)
set(allowed_backup services settings files link pclink)
set(allowed_session services settings files link pclink datacomm backup)
set(logic_rooms services files settings link pclink datacomm backup session)
set(allowed_platform services link)
set(allowed_cli ${logic_rooms} platform)
set(allowed_mount ${logic_rooms} platform)
set(checked_rooms ${logic_rooms} platform cli mount)

# The Qt modules each room may include: Qt Core, and for the two rooms korinte-cli is made of
# also Qt SerialPort.
set(QtCore_dir "${QT_CORE_DIR}")
set(QtSerialPort_dir "${QT_SERIAL_PORT_DIR}")
foreach(room IN LISTS logic_rooms)
    set(qt_modules_${room} QtCore)
    set(qt_text_${room} "a Qt Core header")
endforeach()
foreach(room IN ITEMS platform cli mount)
    set(qt_modules_${room} QtCore QtSerialPort)
    set(qt_text_${room} "a Qt Core or Qt SerialPort header")
endforeach()

set(violations "")
foreach(room IN LISTS checked_rooms)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${room}/*.h" "${SOURCE_DIR}/${room}/*.cpp")
    foreach(source IN LISTS sources)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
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
                list(FIND allowed_${room} "${target_room}" as_room)
                list(FIND allowed_${room} "${header}" as_header)
                if(as_room EQUAL -1 AND as_header EQUAL -1)
                    list(APPEND violations "${shown}: ${room}/ may not include \"${header}\"")
                endif()
            elseif(header MATCHES "^Q")
                # Qt's headers: only those of the room's modules, named with their module
                # ("QtCore/QFile") or alone ("QFile").
                set(found FALSE)
                foreach(module IN LISTS qt_modules_${room})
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
                    list(APPEND violations "${shown}: <${header}> is not ${qt_text_${room}}")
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
list(LENGTH logic_rooms room_count)
message(STATUS "Layering holds in the ${room_count} logic rooms, platform/ and cli/")
