# fotodesk_hardening: the stricter checks every target of ours is built with. The standard
# library and Qt check their preconditions at run time (bounds of containers, Q_ASSERT also in
# release builds), glibc checks buffer sizes it can see, and the compiler warns about shadowed
# names, C casts and implicit conversions of byte strings to QString.
add_library(fotodesk_hardening INTERFACE)
target_compile_definitions(fotodesk_hardening INTERFACE
    _GLIBCXX_ASSERTIONS QT_FORCE_ASSERTS QT_NO_CAST_FROM_ASCII)
target_compile_options(fotodesk_hardening INTERFACE
    -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast)
# Buffer checks need the optimiser (glibc warns without it, and warnings are errors): not in
# Debug. A value the compiler or distribution set already is replaced; a compiler without level
# 3 falls back to the level it has.
target_compile_options(fotodesk_hardening INTERFACE
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>)

# FOTODESK_SANITIZE: a tree whose code stops at the first memory fault (AddressSanitizer) or
# undefined behaviour (UndefinedBehaviorSanitizer), for the core tests.
option(FOTODESK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(FOTODESK_SANITIZE)
    set(FOTODESK_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
                                -fno-sanitize-recover=undefined)
    target_compile_options(fotodesk_hardening INTERFACE ${FOTODESK_SANITIZE_FLAGS})
    target_link_options(fotodesk_hardening INTERFACE ${FOTODESK_SANITIZE_FLAGS})
    # The sanitizers' instrumentation makes GCC 12 warn of values "maybe used uninitialized"
    # inside the standard library (std::function in std::regex) where the main tree is quiet;
    # the main tree keeps the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(fotodesk_hardening INTERFACE -Wno-maybe-uninitialized)
    endif()
endif()

# Links fotodesk_hardening into every target that compiles code in the folder and the folders
# below it, so that a new library, test or benchmark gets the checks without a line of its own.
function(fotodesk_harden_targets dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            target_link_libraries(${target} PRIVATE fotodesk_hardening)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        fotodesk_harden_targets(${subdir})
    endforeach()
endfunction()
