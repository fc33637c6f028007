-- The customs tariff numbers (VTSZ) a trade-card request may name. The list is the
-- authority's data, loaded by the user, so it comes without rows; a number is looked up on
-- its first 8, 6 and 4 digits.
CREATE TABLE SZ_VTSZ (
  KOD VARCHAR(8) NOT NULL,
  NEV VARCHAR(250),
  CONSTRAINT PK_SZ_VTSZ PRIMARY KEY (KOD)
);
