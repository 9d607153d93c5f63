-- The schema version of the account set: one row holding the number of the
-- last upgrade step run in it. Sets made before versions were recorded have no
-- such table and count as version 0; this step gives them one.
CREATE TABLE schema_version (
    version integer NOT NULL
);
-- One row only: a second one is refused.
CREATE UNIQUE INDEX schema_version_one_row ON schema_version ((true));
INSERT INTO schema_version (version) VALUES (0);
