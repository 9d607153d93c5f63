-- The list of account sets, in the database named "master" (not part of an
-- account set). Both programs create it when it is missing.
CREATE EXTENSION IF NOT EXISTS citext;

CREATE TABLE IF NOT EXISTS Server_db (
    dbname citext CHECK (length(dbname) <= 50),
    bz     citext CHECK (length(bz) <= 255),
    jlrq   timestamp(3),
    mrdb   citext CHECK (length(mrdb) <= 1)
);
