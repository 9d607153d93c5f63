# Joins SOURCES into OUT, each file headed by its name; the whole runs in one transaction.
file(WRITE ${OUT} "-- Account-set schema (generated; edit database/schema/*.sql)\n\\set ON_ERROR_STOP 1\nBEGIN;\n")
foreach(src ${SOURCES})
    get_filename_component(name ${src} NAME)
    file(READ ${src} body)
    file(APPEND ${OUT} "\n-- ==== ${name} ====\n${body}\n")
endforeach()
file(APPEND ${OUT} "\nCOMMIT;\n")
