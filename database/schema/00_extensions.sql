-- Case-insensitive text for keys and names, crypt() for password hashes.
CREATE EXTENSION IF NOT EXISTS citext;
CREATE EXTENSION IF NOT EXISTS pgcrypto;
