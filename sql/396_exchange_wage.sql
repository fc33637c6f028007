-- Wage items waiting for the separate wage-accounting database. The hand-over copies the
-- waiting ones (ATAD empty) into that database's own ELOBER, which has the same columns
-- without ATAD, and stamps them with the day of the hand-over.
CREATE TABLE ELOBER (
  ID     INTEGER NOT NULL,
  HONAP  VARCHAR(7),    -- 'yyyy.mm', the month the item belongs to
  JOGCIM VARCHAR(30),   -- the wage element
  FT     TORT,          -- the amount in forints
  ATAD   T_DATUM,       -- 'yyyy.mm.dd' of the hand-over; NULL or empty while waiting
  CONSTRAINT PK_ELOBER PRIMARY KEY (ID)
);
