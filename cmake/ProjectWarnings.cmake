# Warnings are errors in the project's own code.
function(project_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Woverloaded-virtual -Wfloat-conversion -Werror)
endfunction()

# A library or program of the project: warnings on, sources as listed.
function(project_library name)
    add_library(${name} STATIC ${ARGN})
    project_warnings(${name})
endfunction()

function(project_program name)
    add_executable(${name} ${ARGN})
    project_warnings(${name})
endfunction()
