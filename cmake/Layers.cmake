# One library per layer of the program. A layer owns whole source folders; its headers are offered to the
# code above it through an include tree of its own (build/include/<layer>/, symbolic links to its folders),
# and a library sees only the trees of the layers it links. So an include that points upwards or sideways
# names a file the compiler cannot find, and the build fails at that line.
#
# tw_add_layer(<target>
#     FOLDERS <folder relative to the source root>...   every *.cpp below each folder is a source
#     [LINKS <target or imported package>...]            the layers (and packages) this one builds on
#     [INCLUDES <folder>...]                             extra public include folders (packages without targets)
#     [BASE <folder>])                                   what include paths are relative to (default: the
#                                                        source root; the game's "Vard/..." is below Source)
function(tw_add_layer target)
    cmake_parse_arguments(L "" "BASE" "FOLDERS;LINKS;INCLUDES" ${ARGN})
    set(tree ${CMAKE_BINARY_DIR}/include/${target})
    set(sources "")
    foreach(folder ${L_FOLDERS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND sources ${found})
        set(name ${folder})
        if(L_BASE)
            file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR}/${L_BASE} ${CMAKE_SOURCE_DIR}/${folder})
        endif()
        get_filename_component(parent ${tree}/${name} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        if(NOT IS_SYMLINK ${tree}/${name})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${tree}/${name} SYMBOLIC)
        endif()
    endforeach()
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${tree} ${L_INCLUDES})
        target_link_libraries(${target} PUBLIC ${L_LINKS})
    else()
        # A layer whose folders hold only headers so far.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${tree} ${L_INCLUDES})
        target_link_libraries(${target} INTERFACE ${L_LINKS})
    endif()
endfunction()
