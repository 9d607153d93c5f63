# Joins SOURCES into OUT, each file headed by its name, then runs every upgrade
# step of STEPS in number order, each followed by its version update, so a new
# account set stands at the version the programs expect, then the FINISH files
# (seed data of a new set only). The whole runs in one transaction.
file(WRITE ${OUT} "-- Account-set schema (generated; edit database/schema/*.sql, add database/upgrade/*.sql)\n\\set ON_ERROR_STOP 1\nBEGIN;\n")
foreach(src ${SOURCES})
    get_filename_component(name ${src} NAME)
    file(READ ${src} body)
    file(APPEND ${OUT} "\n-- ==== ${name} ====\n${body}\n")
endforeach()
foreach(step ${STEPS})
    get_filename_component(name ${step} NAME)
    string(REGEX MATCH "^[0-9]+" number "${name}")
    string(REGEX REPLACE "^0+" "" number "${number}")
    file(READ ${step} body)
    file(APPEND ${OUT} "\n-- ==== upgrade step ${name} ====\n${body}\nUPDATE schema_version SET version = ${number};\n")
endforeach()
foreach(finish ${FINISH})
    get_filename_component(name ${finish} NAME)
    file(READ ${finish} body)
    file(APPEND ${OUT} "\n-- ==== finish ${name} ====\n${body}\n")
endforeach()
file(APPEND ${OUT} "\nCOMMIT;\n")
