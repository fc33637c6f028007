-- The journal codes of the bookkeeping export: which documents or finance items belong to a
-- code (FELTETEL, an SQL condition over the document header or the finance item), the
-- journal type and the accounts the outside bookkeeping program receives for them.
CREATE TABLE SZ_NTAXKOD (
  KOD       VARCHAR(2) NOT NULL,
  NEV       VARCHAR(40),
  FELTETEL  VARCHAR(1000),
  NTAXATAD  T_JEL,          -- 'I' invoice code, 'P' cash code
  NAPLOJEL  VARCHAR(2),
  TSZLA     VARCHAR(12),
  KSZLA     VARCHAR(12),
  ASZLA     VARCHAR(12),
  ELOJEL    T_JEL,
  KOMMENT   VARCHAR(60),
  BEVSOR    VARCHAR(10),
  KTSGH     VARCHAR(10),
  DEVIZANEM VARCHAR(3),
  CONSTRAINT PK_SZ_NTAXKOD PRIMARY KEY (KOD)
);

-- The ledger account of the VAT of a code per side, for the KONYVELES workbook's VAT rows.
ALTER TABLE SZ_ADOASZLA ADD ASZLA VARCHAR(12);
