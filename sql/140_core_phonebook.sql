-- The phone book of the call-list analysis: which called numbers are private calls.

-- One number may stand for several names (a switchboard, a shared line), so the name joins
-- the number in the key; the analysis takes the number's first row.
CREATE TABLE TELEFON (
  TELJESSZAM VARCHAR(20) NOT NULL,
  NEV        VARCHAR(40) NOT NULL,
  MAGAN      T_JEL,
  CONSTRAINT PK_TELEFON PRIMARY KEY (TELJESSZAM, NEV)
);
