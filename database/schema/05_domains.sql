-- Column types shared by every table.
--
-- Text is citext (case-insensitive, ordered by the database's ICU collation)
-- behind one domain per length, so keys, references, look-ups, GROUP BY and
-- LIKE ignore letter case. A value longer than its column fails with
-- SQLSTATE 23514 (check_violation). Passwords are plain varchar: they hold
-- hashes, which must compare exactly.
CREATE DOMAIN vc2   AS citext CHECK (length(VALUE) <= 2);
CREATE DOMAIN vc4   AS citext CHECK (length(VALUE) <= 4);
CREATE DOMAIN vc5   AS citext CHECK (length(VALUE) <= 5);
CREATE DOMAIN vc6   AS citext CHECK (length(VALUE) <= 6);
CREATE DOMAIN vc8   AS citext CHECK (length(VALUE) <= 8);
CREATE DOMAIN vc10  AS citext CHECK (length(VALUE) <= 10);
CREATE DOMAIN vc15  AS citext CHECK (length(VALUE) <= 15);
CREATE DOMAIN vc20  AS citext CHECK (length(VALUE) <= 20);
CREATE DOMAIN vc40  AS citext CHECK (length(VALUE) <= 40);
CREATE DOMAIN vc50  AS citext CHECK (length(VALUE) <= 50);
CREATE DOMAIN vc100 AS citext CHECK (length(VALUE) <= 100);
CREATE DOMAIN vc200 AS citext CHECK (length(VALUE) <= 200);
CREATE DOMAIN vc250 AS citext CHECK (length(VALUE) <= 250);
CREATE DOMAIN vc255 AS citext CHECK (length(VALUE) <= 255);

-- Yes/no flags: 0 or 1.
CREATE DOMAIN bit01 AS smallint CHECK (VALUE IN (0, 1));

-- Trailing blanks of key and name columns are stripped on write, so "AB1 " and
-- "ab1" are one key. strip_blanks_install() writes one small trigger function
-- per table that assigns the listed columns directly (no per-row dynamic SQL),
-- and attaches it as a BEFORE trigger firing only when those columns are
-- written and one of them ends in a blank (so a clean row costs one cheap
-- test, not a function call). The trigger name sorts first, so it runs before any other BEFORE
-- trigger of the table.
CREATE FUNCTION strip_blanks_install(tbl regclass, cols text[]) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    fn   text := (SELECT relname FROM pg_class WHERE oid = tbl) || '_strip_blanks';
    body text := '';
    c    text;
BEGIN
    FOREACH c IN ARRAY cols LOOP
        body := body || format(E'    NEW.%1$I := rtrim(NEW.%1$I, '' '');\n', c);
    END LOOP;
    EXECUTE format(E'CREATE OR REPLACE FUNCTION %I() RETURNS trigger LANGUAGE plpgsql AS $f$\nBEGIN\n%sRETURN NEW;\nEND\n$f$',
                   fn, body);
    EXECUTE format('CREATE TRIGGER a0_strip_blanks BEFORE INSERT OR UPDATE OF %s ON %s '
                   'FOR EACH ROW WHEN (%s) EXECUTE FUNCTION %I()',
                   (SELECT string_agg(quote_ident(x), ', ') FROM unnest(cols) AS x), tbl,
                   (SELECT string_agg(format('right(NEW.%I::text, 1) = '' ''', x), ' OR ') FROM unnest(cols) AS x),
                   fn);
END
$$;
