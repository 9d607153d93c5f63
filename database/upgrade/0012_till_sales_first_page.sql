-- The first page of the till sales per goods and of the sales margins.
--
-- Both windows group the period's till lines per goods. Their first page walks
-- the goods in the window's order (code; name and code) and finds each goods'
-- lines of the period beside it, stopping once the page is full, instead of
-- grouping every line of the period first. Measured on 200,000 goods and
-- 1,000,000 till lines:
--
-- SPDA_name_code gives the goods in name order without sorting them all (the
-- sort alone took 1.3 s of the margins' first page; the page takes 20-60 ms
-- with the index). It is on the columns' own case-insensitive order, the order
-- the window asks for.
--
-- spxs_s_goods_day finds one goods' lines of the period by the code's byte key
-- (lower case in the database's collation, compared as bytes: the same goods
-- as the code's case-insensitive equality) and the date, in the index alone.
-- Through the index on the code itself each of the 200,000 look-ups compared
-- case-insensitive text and read every line of the goods: a period with few
-- sales, where the page walks nearly every goods, took 5.6-8.4 s; with this
-- index 0.35-1.1 s.

CREATE INDEX SPDA_name_code ON SPDA (name, code);
CREATE INDEX spxs_s_goods_day ON spxs_s ((lower(spcode::text) COLLATE "C"), xsrq);
-- The planner's figures for the new key (an index alone does not gather them).
ANALYZE spxs_s;
