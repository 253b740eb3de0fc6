# The logic rooms: Qt Core and the services only, never widgets, the serial port's Qt module or
# the platform; korinte-cli and korinte-mount: never widgets. Two checks: here, at configure
# time, what each logic library and each target of the two programs links; and the test
# "layering", what each file of every room includes (check_layering.cmake).
set(KORINTE_LOGIC_LIBRARIES korinte_services korinte_files korinte_settings korinte_link
    korinte_pclink korinte_datacomm korinte_backup korinte_runner korinte_session)

function(korinte_check_logic_links)
    foreach(library IN LISTS KORINTE_LOGIC_LIBRARIES)
        get_target_property(type ${library} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${library} LINK_LIBRARIES)
        endif()
        foreach(link IN LISTS links)
            if(NOT link STREQUAL "Qt6::Core" AND NOT link IN_LIST KORINTE_LOGIC_LIBRARIES)
                message(FATAL_ERROR "The logic library ${library} links ${link}: the logic rooms "
                                    "link Qt6::Core and one another only")
            endif()
        endforeach()
    endforeach()
endfunction()

# korinte-cli, korinte-mount and the libraries they are made of: they reach neither Qt Widgets
# nor Qt Gui, however deep the link goes, so that no widget call can creep into the command line
# or the mount.
set(KORINTE_NO_WIDGET_TARGETS korinte_platform korinte_cli korinte-cli korinte_mount korinte-mount)
set(KORINTE_WIDGET_MODULES Qt6::Widgets Qt6::Gui)

# What target links, its own links and those it passes on, with $<LINK_ONLY:...> unwrapped and
# other generator expressions left out.
function(korinte_links_of target out)
    set(links "")
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
        get_target_property(own ${target} LINK_LIBRARIES)
        if(own)
            list(APPEND links ${own})
        endif()
    endif()
    get_target_property(passed ${target} INTERFACE_LINK_LIBRARIES)
    if(passed)
        list(APPEND links ${passed})
    endif()
    set(result "")
    foreach(link IN LISTS links)
        if(link MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
            set(link "${CMAKE_MATCH_1}")
        elseif(link MATCHES "^\\$<")
            continue()
        endif()
        if(TARGET ${link})
            get_target_property(aliased ${link} ALIASED_TARGET)
            if(aliased)
                set(link "${aliased}")
            endif()
        endif()
        list(APPEND result "${link}")
    endforeach()
    list(REMOVE_DUPLICATES result)
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The targets start reaches through any link, each with the path to it ("a -> b -> c"): out
# names the targets, out_paths the paths, in the same order. The links of the targets in
# forbidden are not followed: each is reported once, by its first path.
function(korinte_reached start forbidden out out_paths)
    set(queue ${start})
    set(seen ${start})
    set(reached "")
    set(paths "")
    string(MAKE_C_IDENTIFIER "${start}" key)
    set(path_${key} "${start}")
    while(queue)
        list(POP_FRONT queue current)
        string(MAKE_C_IDENTIFIER "${current}" key)
        set(path "${path_${key}}")
        korinte_links_of(${current} links)
        foreach(link IN LISTS links)
            if(link IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${link})
            list(APPEND reached ${link})
            list(APPEND paths "${path} -> ${link}")
            if(TARGET ${link} AND NOT link IN_LIST forbidden)
                list(APPEND queue ${link})
                string(MAKE_C_IDENTIFIER "${link}" link_key)
                set(path_${link_key} "${path} -> ${link}")
            endif()
        endforeach()
    endwhile()
    set(${out} "${reached}" PARENT_SCOPE)
    set(${out_paths} "${paths}" PARENT_SCOPE)
endfunction()

function(korinte_check_no_widgets)
    foreach(start IN LISTS KORINTE_NO_WIDGET_TARGETS)
        if(start MATCHES "mount")
            set(program korinte-mount)
        else()
            set(program korinte-cli)
        endif()
        korinte_reached(${start} "${KORINTE_WIDGET_MODULES}" reached paths)
        foreach(link path IN ZIP_LISTS reached paths)
            if(link IN_LIST KORINTE_WIDGET_MODULES)
                message(SEND_ERROR "${start} reaches ${link} (${path}): "
                                   "${program} links no Qt Widgets or Qt Gui")
            endif()
        endforeach()
    endforeach()
endfunction()

# The window's library reaches the platform only through the services app/ hands it, however
# deep the link goes.
function(korinte_check_ui_without_platform)
    korinte_reached(korinte_ui korinte_platform reached paths)
    foreach(link path IN ZIP_LISTS reached paths)
        if(link STREQUAL "korinte_platform")
            message(SEND_ERROR "korinte_ui reaches korinte_platform (${path}): the window reaches "
                               "the platform only through services/")
        endif()
    endforeach()
endfunction()

function(korinte_add_layering_tests)
    get_target_property(core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS core_dirs)
        if(dir MATCHES "/QtCore$")
            set(qt_core_dir "${dir}")
        endif()
    endforeach()
    if(NOT qt_core_dir)
        message(FATAL_ERROR "No QtCore include folder among ${core_dirs}")
    endif()
    get_target_property(serial_port_dirs Qt6::SerialPort INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS serial_port_dirs)
        if(dir MATCHES "/QtSerialPort$")
            set(qt_serial_port_dir "${dir}")
        endif()
    endforeach()
    if(NOT qt_serial_port_dir)
        message(FATAL_ERROR "No QtSerialPort include folder among ${serial_port_dirs}")
    endif()
    foreach(module IN ITEMS Gui Widgets)
        get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(dir IN LISTS dirs)
            if(dir MATCHES "/Qt${module}$")
                set(qt_${module}_dir "${dir}")
            endif()
        endforeach()
        if(NOT qt_${module}_dir)
            message(FATAL_ERROR "No Qt${module} include folder among ${dirs}")
        endif()
    endforeach()
    set(qt_dirs -DQT_CORE_DIR=${qt_core_dir} -DQT_SERIAL_PORT_DIR=${qt_serial_port_dir}
                -DQT_GUI_DIR=${qt_Gui_dir} -DQT_WIDGETS_DIR=${qt_Widgets_dir})
    set(script ${PROJECT_SOURCE_DIR}/cmake/check_layering.cmake)
    add_test(NAME layering
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} ${qt_dirs} -P ${script})
    # The check itself, on a tree that breaks each rule once.
    add_test(NAME layering_check_finds_every_break
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/layering/broken
                     ${qt_dirs} -DEXPECTED=${PROJECT_SOURCE_DIR}/tests/layering/broken.expected -P ${script})
    # The link checks, on a build whose korinte-cli reaches the widget modules.
    add_test(NAME layering_link_check_finds_widgets
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                     -DBINARY_DIR=${PROJECT_BINARY_DIR}/layering_broken_links
                     -DGENERATOR=${CMAKE_GENERATOR}
                     -P ${PROJECT_SOURCE_DIR}/tests/layering/check_broken_links.cmake)
endfunction()
