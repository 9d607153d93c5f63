-- Every referencing column gets an index unless one already leads with it, so
-- that refusing or cascading the delete or rename of a master row (a supplier,
-- a warehouse, an operator) looks up its documents instead of scanning them.
DO $$
DECLARE
    fk record;
BEGIN
    FOR fk IN
        SELECT c.conrelid::regclass AS tbl, a.attname AS col,
               format('%s_%s_ref', rel.relname, a.attname) AS idx
        FROM pg_constraint c
        JOIN pg_class rel ON rel.oid = c.conrelid
        JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
        WHERE c.contype = 'f'
          AND rel.relnamespace = 'public'::regnamespace
          AND array_length(c.conkey, 1) = 1
          AND NOT EXISTS (
              SELECT 1 FROM pg_index i
              WHERE i.indrelid = c.conrelid AND i.indkey[0] = c.conkey[1])
    LOOP
        EXECUTE format('CREATE INDEX %I ON %s (%I)', fk.idx, fk.tbl, fk.col);
    END LOOP;
END
$$;
