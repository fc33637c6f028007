-- The VAT return's data file for the authority's form-filling program. The three tables hold
-- the authority's data for a year (which field identifier each named field of the form gets,
-- which fields receive the base and the VAT of each VAT code); the program only reads them,
-- apart from the form version last used, so they come without rows.

-- One row per field of a form in a year. EAZON may hold "XXXX" where the page number of a
-- repeated page goes. No key: the data as delivered may name a field twice, and the writer
-- reports such a field instead of guessing.
CREATE TABLE ANYK_DEF (
  NYOMTATVANY VARCHAR(10) NOT NULL,
  MEZONEV     VARCHAR(40) NOT NULL,
  LAP         VARCHAR(10) NOT NULL,
  EV          VARCHAR(4) NOT NULL,
  EAZON       VARCHAR(40)
);
CREATE INDEX ANYK_DEF_MEZO ON ANYK_DEF (EV, NYOMTATVANY, LAP, MEZONEV);

-- The form version last written per form code and year.
CREATE TABLE ANYK_VER (
  NYOMTATVANY VARCHAR(10) NOT NULL,
  EV          VARCHAR(4) NOT NULL,
  VERZIO      VARCHAR(10),
  CONSTRAINT PK_ANYK_VER PRIMARY KEY (NYOMTATVANY, EV)
);

-- The fields of the return that receive the base and the VAT of a VAT code, per side
-- ('VE' sales, 'SZ' supplier side; AFAAZON may be blank on the supplier side). One row per
-- side and code, so no code is counted twice.
CREATE TABLE SZ_ADOASZLA (
  NTIPUS   VARCHAR(2) NOT NULL,
  KOD      VARCHAR(2) NOT NULL,
  ALAPAZON VARCHAR(40),
  AFAAZON  VARCHAR(40),
  CONSTRAINT PK_SZ_ADOASZLA PRIMARY KEY (NTIPUS, KOD)
);
