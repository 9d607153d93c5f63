-- The supervisor pass code of a new set, hashed at the cost of the hashes the
-- programs make (bcrypt cost 10, common/PasswordHash): the seed rows hash it at
-- pgcrypto's default cost. Runs after the upgrade steps, while the template's
-- pass code (psql variable supervisor_code, read by the seed rows) is known; a
-- set made before keeps its hash, whose code only the shop knows.
UPDATE qx001 SET passw = crypt(:'supervisor_code', gen_salt('bf', 10))
 WHERE passw LIKE '$2%' AND passw = crypt(:'supervisor_code', passw);
