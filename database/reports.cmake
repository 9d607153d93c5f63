# Writes OUT: one INSERT into REPORT per template source of SOURCES (file-name
# order). Each source is a template stream; its "type" and "name" give rplx and
# rpname; rpdata holds the stream as upper-case hexadecimal text ended by "#".
file(WRITE ${OUT} "-- Report templates (generated from database/reports/*.json)\n")
foreach(src ${SOURCES})
    file(READ ${src} body)
    string(JSON rplx GET "${body}" type)
    string(JSON rpname GET "${body}" name)
    string(REPLACE "'" "''" rplx "${rplx}")
    string(REPLACE "'" "''" rpname "${rpname}")
    file(READ ${src} hex HEX)
    string(TOUPPER "${hex}" hex)
    file(APPEND ${OUT} "INSERT INTO REPORT (rplx, rpname, rpdata) VALUES ('${rplx}', '${rpname}', convert_to('${hex}#', 'UTF8'));\n")
endforeach()
