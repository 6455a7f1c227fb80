# Fails, naming the file and line, when an include of convdiag's own sources points up a
# layer, or when an engine (a core folder) includes Qt.
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
# The layers, bottom up (docs/architecture.md):
#   base/core  <-  results/core graphs/core logs/core
#   base/core  <-  base/qt
#   base/qt + <feature>/core  <-  <feature>/qt
#   within graphs/qt, by rooms:  graphs/qt/figure  <-  graphs/qt/window
#   results/core graphs/core  <-  project/core  (the overview sums up both)
#   project/core graphs/qt  <-  project/qt
#   everything below  <-  app, cli   (two roofs: neither sees the other)
#   everything  <-  main             (main() chooses between the roofs)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layers.cmake: set SOURCE_DIR")
endif()
# A relative path would find no file and pass: take it from the current folder.
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(features results graphs logs)
# A feature's Qt folder may be split into rooms, bottom up, each a part of its own that sees
# the rooms below it and none above: the figure and its layers never reach up into the windows
# around them.
set(rooms_graphs/qt figure window)
# The folders of the tree that a file in each part may include from.
set(may_see_base/core base/core)
set(may_see_base/qt base/core base/qt)
foreach(feature IN LISTS features)
    set(may_see_${feature}/core base/core ${feature}/core)
    set(may_see_${feature}/qt base/core base/qt ${feature}/core ${feature}/qt)
    set(below base/core base/qt ${feature}/core)
    foreach(room IN LISTS rooms_${feature}/qt)
        list(APPEND below ${feature}/qt/${room})
        set(may_see_${feature}/qt/${room} ${below})
    endforeach()
endforeach()
# The project overview stands on two features at once, so it is a layer of its own above
# them: its engine sees the results and graphs engines, its window the graphs windows too.
set(may_see_project/core base/core results/core graphs/core project/core)
set(may_see_project/qt ${may_see_project/core} base/qt graphs/qt project/qt)
set(may_see_app base/core base/qt app project/core project/qt)
set(may_see_cli base/core base/qt cli project/core project/qt)
foreach(feature IN LISTS features)
    list(APPEND may_see_app ${feature}/core ${feature}/qt)
    list(APPEND may_see_cli ${feature}/core ${feature}/qt)
endforeach()
set(may_see_main ${may_see_app} cli)

set(parts base/core base/qt app cli main project/core project/qt)
# The top folders of the tree, as a regular expression's alternatives.
set(top_folders base project app cli main ${features})
list(JOIN top_folders "|" top_folders)
set(faults "")
foreach(feature IN LISTS features)
    list(APPEND parts ${feature}/core)
    if(DEFINED rooms_${feature}/qt)
        foreach(room IN LISTS rooms_${feature}/qt)
            list(APPEND parts ${feature}/qt/${room})
        endforeach()
        # A file beside the rooms would be checked by none of them.
        file(GLOB loose RELATIVE ${SOURCE_DIR}
             ${SOURCE_DIR}/${feature}/qt/*.h ${SOURCE_DIR}/${feature}/qt/*.cpp)
        foreach(source IN LISTS loose)
            list(JOIN rooms_${feature}/qt ", " rooms)
            list(APPEND faults "${source}:1: lies in ${feature}/qt outside its rooms (${rooms})")
        endforeach()
    else()
        list(APPEND parts ${feature}/qt)
    endif()
endforeach()

foreach(part IN LISTS parts)
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
         ${SOURCE_DIR}/${part}/*.h ${SOURCE_DIR}/${part}/*.cpp)
    foreach(source IN LISTS sources)
        file(READ ${SOURCE_DIR}/${source} text)
        # One list entry per line; a semicolon in the code must not split a line.
        string(REPLACE ";" "," text "${text}")
        string(REPLACE "\n" ";" lines "${text}")
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            # A header of the tree in angle brackets (<graphs/qt/figure/figure_plot.h>) compiles
            # as well as in quotes, since every part sees the repository root: both count.
            if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*(\"([^\"]+)\"|<((${top_folders})/[^>]+)>)")
                if(CMAKE_MATCH_2)
                    set(included ${CMAKE_MATCH_2})
                    set(shown "\"${included}\"")
                else()
                    set(included ${CMAKE_MATCH_3})
                    set(shown "<${included}>")
                endif()
                set(allowed FALSE)
                foreach(folder IN LISTS may_see_${part})
                    string(FIND "${included}" "${folder}/" at)
                    if(at EQUAL 0)
                        set(allowed TRUE)
                    endif()
                endforeach()
                # A generated file of the same folder (Qt's moc output) has no folder.
                if(NOT included MATCHES "/")
                    set(allowed TRUE)
                endif()
                if(NOT allowed)
                    list(JOIN may_see_${part} ", " seen)
                    list(APPEND faults "${source}:${number}: includes ${shown}, which ${part} may not see (it sees ${seen})")
                endif()
            # Qt by class (<QString>), by module (<QtCore>) or by path in a module
            # (<QtCore/QString>, <QtGui/qpainter.h>), and the plotting library on Qt.
            elseif(part MATCHES "/core$" AND line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(Q[A-Za-z0-9_]*(/[^>]*)?|qcustomplot[.]h)>")
                list(APPEND faults "${source}:${number}: includes <${CMAKE_MATCH_1}>, but ${part} is an engine and has no Qt")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    # One plain line per fault (FATAL_ERROR would rewrap them), in the compilers' form
    # that editors jump to.
    foreach(fault IN LISTS faults)
        message(NOTICE "${fault}")
    endforeach()
    list(LENGTH faults count)
    message(FATAL_ERROR "${count} include(s) point up a layer or file(s) lie outside one, listed above")
endif()
