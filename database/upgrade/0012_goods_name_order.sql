-- The goods in name order, for the sales margin window's first page.
--
-- That window lists the period's till lines per goods, cost and price, sorted
-- by goods name and code. Its first page walks the goods in that order and sums
-- each one's lines beside it, so it needs the goods in that order without
-- sorting them all: on 200,000 goods the sort took 1.3 s of the page's 1.3 s,
-- the index scan 10 ms. The index is on the columns' own (case-insensitive)
-- order, the order the window's statement asks for.

CREATE INDEX SPDA_name_code ON SPDA (name, code);
