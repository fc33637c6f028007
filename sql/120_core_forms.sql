-- Definitions from which the program builds edit panels at run time: the catalogue of
-- editable tables, the field rows of each panel, the copy maps applied after a pick and
-- the line-panel switches of each document type.

CREATE TABLE TABLAK (
  TABLANEV     VARCHAR(31) NOT NULL,
  MEGNEVEZES   VARCHAR(40),
  KEYNUM       SMALLINT,
  SZOTAR       VARCHAR(1),
  NEZHETI_JOG  VARCHAR(4),
  IRHATJA_JOG  VARCHAR(4),
  TOROLHET_JOG VARCHAR(4),
  BEFOREPOST   SMALLINT,
  UNIQUE_KEY   VARCHAR(31),
  CONSTRAINT PK_TABLAK PRIMARY KEY (TABLANEV)
);

-- MODUL is a table name, a document header module or "VISSZARU" (rows shared with the
-- return editor).
CREATE TABLE VEZERLO (
  MODUL       VARCHAR(20) NOT NULL,
  SORREND     SMALLINT NOT NULL,
  MEGNEVEZES  VARCHAR(40),
  MEZO        VARCHAR(31),
  TIPUS       VARCHAR(1),
  BUTTON      VARCHAR(4),
  FUNKCIO     SMALLINT,
  SZOT_       VARCHAR(63),
  KEYNUM      SMALLINT,
  SZOTMEZO    VARCHAR(10),
  SZOTWHERE   VARCHAR(80),
  VALT_       VARCHAR(31),
  VALT_MEZO   VARCHAR(31),
  PLUSFIELD1  VARCHAR(40),
  PLUSFIELD1H SMALLINT,
  PLUSFIELD2  VARCHAR(40),
  PLUSFIELD2H SMALLINT,
  PLUSFIELD3  VARCHAR(40),
  PLUSFIELD3H SMALLINT,
  DATASOURCE  VARCHAR(31),
  EDITMASK    VARCHAR(30),
  CHARCASE    VARCHAR(1),
  NEZHETI_JOG VARCHAR(10),
  IRHATJA_JOG VARCHAR(10),
  OSZLOPNEV   VARCHAR(12),
  PWDCHAR     VARCHAR(1),
  VISSZARU    VARCHAR(1),
  VALID       SMALLINT,
  DEF_VALUE   VARCHAR(40),
  CONSTRAINT PK_VEZERLO PRIMARY KEY (MODUL, SORREND)
);

-- Copy maps: after a pick, column SZOTMEZO of the picked row goes into field QMEZO.
-- Key columns come first in every table: the generic editor takes the leading columns
-- of "SELECT *" as the key.
CREATE TABLE PVEZERLO (
  PANEL     VARCHAR(10) NOT NULL,
  QMEZO     VARCHAR(31) NOT NULL,
  SZOTMEZO  VARCHAR(31),
  MUVELET   VARCHAR(1),
  SZOTMUV   VARCHAR(1),
  SZOTMEZO2 VARCHAR(31),
  CONSTRAINT PK_PVEZERLO PRIMARY KEY (PANEL, QMEZO)
);

-- Document-line panel per document type: 'N' hidden, 'E' editable, other read-only.
CREATE TABLE SORVEZERLO (
  TIPUS      VARCHAR(3) NOT NULL,
  CIKK       VARCHAR(4),
  CIKKNEV    VARCHAR(4),
  CIKKNEV2   VARCHAR(4),
  RAKTAR     VARCHAR(4),
  MENNYISEG  VARCHAR(4),
  AR         VARCHAR(4),
  ENGEDMENY  VARCHAR(4),
  ENGERT     VARCHAR(4),
  EAN        VARCHAR(4),
  GYARIKOD   VARCHAR(4),
  SZKOD      VARCHAR(4),
  PARTNERKOD VARCHAR(4),
  SORKOMMENT VARCHAR(4),
  AFAS       VARCHAR(4),
  CONSTRAINT PK_SORVEZERLO PRIMARY KEY (TIPUS)
);
