-- The initial password of an operator inserted without one is a setting of
-- the account-set template: psql variable initial_password when the schema is
-- loaded (psql -v initial_password=...). The column keeps its bcrypt hash only.
\if :{?initial_password}
\else
\set initial_password changeme
\endif
SELECT crypt(:'initial_password', gen_salt('bf', 10)) AS initial_password_hash \gset
ALTER TABLE CZYDA ALTER COLUMN pass SET DEFAULT :'initial_password_hash';
\unset initial_password
\unset initial_password_hash
