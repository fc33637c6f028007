-- Online reporting journal: invoice versions stored without their data file (ESEMENY
-- 'NINCSXML', RENDEZVE 'N' until a file of that version is written); later also the
-- monitor's manual decisions. Older databases get the same objects at connect.
CREATE GENERATOR GEN_NAVNAPLO;

CREATE TABLE NAVNAPLO (
  ID         INTEGER NOT NULL,
  IDOPONT    VARCHAR(19),
  JUZER      VARCHAR(3),
  TIPUS      VARCHAR(3),
  BIZONYLAT  T_BIZONYLAT,
  VERZIO     INTEGER,
  SZAMLASZAM VARCHAR(30),
  ESEMENY    VARCHAR(10),
  SZOVEG     VARCHAR(250),
  RENDEZVE   T_JEL DEFAULT 'N',
  CONSTRAINT PK_NAVNAPLO PRIMARY KEY (ID)
);

SET TERM ^ ;

-- The program writes 0; the database numbers the rows.
CREATE TRIGGER NAVNAPLO_ID FOR NAVNAPLO
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN
    NEW.ID = GEN_ID(GEN_NAVNAPLO, 1);
END^

SET TERM ; ^
